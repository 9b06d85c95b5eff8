#pragma once

#include "LineNumbering.h"

#include <QDialog>

#include <array>

class QComboBox;

// "Custom line numbering": a scheme per indent level 1..9 (levels 0..8 of
// the table), one combo box each (ids 1065, 1075..1082), on a copy of the
// table. OK stores every combo's scheme; the tenth level keeps its own.
class CLineNrsCustomDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 249;
    static constexpr std::array<int, 9> kComboIds = {1065, 1075, 1076, 1077, 1078,
                                                     1079, 1080, 1081, 1082};

    explicit CLineNrsCustomDlg(const TNumberingSchemes& schemes, QWidget* parent = nullptr);

    // The table as edited (after OK) or as given.
    const TNumberingSchemes& GetSchemes() const { return m_schemes; }
    QComboBox* GetCombo(int level) const { return m_combos[static_cast<size_t>(level)]; }

    void accept() override;

private:
    TNumberingSchemes m_schemes;
    std::array<QComboBox*, 9> m_combos{};
};
