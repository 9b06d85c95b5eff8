// kvview FILE [--end] [--size WxH] [--numbers PRESET] [--screenshot PNG]
// Shows one outline in the outline view, read-only, before the program's
// main window exists: for looking at the view and its layout by hand.
// --end scrolls to the last line once the layout has settled; --numbers
// shows the labels of a numbering preset (0 none .. 5 mixed); --screenshot
// writes the window to PNG after the first paint and quits.
#include "OutlineDocTemplate.h"
#include "OutlineTextView.h"

#include "kv_fileio/UnfiledCategory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::string path;
    std::string screenshot;
    bool toEnd = false;
    int width = 900;
    int height = 700;
    int preset = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--end") == 0) {
            toEnd = true;
        } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            screenshot = argv[++i];
        } else if (std::strcmp(argv[i], "--numbers") == 0 && i + 1 < argc) {
            preset = std::atoi(argv[++i]);
            if (preset < kPresetNone || preset > kPresetMixed) {
                std::fprintf(stderr, "kvview: --numbers takes 0..5\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 ||
                height <= 0) {
                std::fprintf(stderr, "kvview: --size takes WIDTHxHEIGHT\n");
                return 2;
            }
        } else if (path.empty() && argv[i][0] != '-') {
            path = argv[i];
        } else {
            std::fprintf(
                stderr,
                "usage: kvview FILE [--end] [--size WxH] [--numbers PRESET] [--screenshot PNG]\n");
            return 2;
        }
    }
    if (path.empty()) {
        std::fprintf(
            stderr,
            "usage: kvview FILE [--end] [--size WxH] [--numbers PRESET] [--screenshot PNG]\n");
        return 2;
    }
    kv_gen::setUnfiledCategoryName("Unfiled");
    QElapsedTimer clock;
    clock.start();
    const std::string folder = std::filesystem::absolute(path).parent_path().string();
    COutlineDocTemplate docs(folder);
    COutlineDoc* doc = docs.OpenDocumentFile(std::filesystem::absolute(path).string());
    if (doc == nullptr) {
        std::fprintf(stderr, "kvview: cannot open %s\n", path.c_str());
        return 1;
    }
    // Read-only: nothing here is ever written back.
    doc->SetReadOnly(true);
    COutlineTextView view(*doc);
    view.setWindowTitle(QString::fromStdString("kvview - " + path));
    if (preset >= 0) {
        TNumberingTable table;
        table.schemes = PresetSchemes(preset);
        table.divider = '.';
        view.Layout().SetNumberingTable(table);
    }
    view.resize(width, height);
    view.show();
    QTimer::singleShot(0, [&] {
        std::fprintf(stderr, "kvview: %d items, first paint after %lld ms\n",
                     doc->GetOutline().GetTree().GetNodeCount(),
                     static_cast<long long>(clock.elapsed()));
        if (toEnd) {
            view.FinishIdleLayout();
            view.ScrollToEnd();
            std::fprintf(stderr, "kvview: %lld display lines\n",
                         static_cast<long long>(view.Layout().LineCount()));
        }
        if (!screenshot.empty()) {
            QTimer::singleShot(50, [&] {
                view.grab().save(QString::fromStdString(screenshot));
                QApplication::quit();
            });
        }
    });
    return app.exec();
}
