#pragma once

#include <QDialog>

// The plain base of the program's dialogs: F1 and "What's This?" requests
// are taken here, so that no help is shown for them.
class COVBaseDlg : public QDialog {
    Q_OBJECT
public:
    explicit COVBaseDlg(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
};
