// Formatted text pasted as items: RTF and HTML of n paragraphs read and
// given levels, as a paste of a large document does before it touches the
// outline.
#include "HtmlReader.h"
#include "PasteLevels.h"
#include "RtfReader.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

void EnsureApp() {
    static int argc = 1;
    static char name[] = "bench_richpaste";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        new QGuiApplication(argc, argv); // lives until the process ends
    }
}

// A word processor's RTF: tables up front, then paragraphs indented over
// four levels with formatting, escapes and a \u character in each.
std::string MakeRtf(int paragraphs) {
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}"
                      "{\\f1\\froman Times New Roman;}}{\\colortbl;\\red0\\green0\\blue0;}"
                      "{\\*\\generator bench;}\\uc1\n";
    for (int i = 0; i < paragraphs; ++i) {
        rtf += "\\pard\\plain\\fi-360\\li" + std::to_string(720 * (i % 4)) +
               "\\sa120\\f0\\fs24 {\\b Item} number " + std::to_string(i) +
               " caf\\'e9 \\u8364? with some ordinary text to read\\par\n";
    }
    rtf += "}";
    return rtf;
}

QString MakeHtml(int items) {
    QString html = "<html><body><ul>";
    for (int i = 0; i < items; ++i) {
        const int depth = i % 3;
        html += "<li>Item number " + QString::number(i) + " caf&eacute; with some text";
        html += depth < 2 ? QStringLiteral("<ul>") : QStringLiteral("</li></ul></li></ul></li>");
    }
    html += "</ul></body></html>";
    return html;
}

void BM_RtfToLevels(benchmark::State& state) {
    const std::string rtf = MakeRtf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CRtfReader reader;
        std::vector<TIndentedParagraph> paragraphs;
        if (!reader.Read(rtf, paragraphs))
            state.SkipWithError(reader.Error().c_str());
        benchmark::DoNotOptimize(AssignLevels(paragraphs));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(rtf.size()));
}
BENCHMARK(BM_RtfToLevels)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_HtmlToLevels(benchmark::State& state) {
    EnsureApp();
    const QString html = MakeHtml(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CHtmlReader reader;
        std::vector<TIndentedParagraph> paragraphs;
        if (!reader.Read(html, paragraphs))
            state.SkipWithError(reader.Error().c_str());
        benchmark::DoNotOptimize(AssignLevels(paragraphs));
    }
}
BENCHMARK(BM_HtmlToLevels)->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace
