/*
 * Tests the Qt-backed measurer against QFontMetrics, using a QGuiApplication that the suite
 * creates once before its tests and deletes after them. One test checks that single bytes are read
 * as Windows-1252 and that extents match Qt's advances, including a tab jumping to an explicit
 * stop. It also checks that ascent plus descent equals the height. The other test wraps mixed text
 * at several widths and checks that each display line fits. Rejoined with CRLF at paragraph
 * starts, the lines must rebuild the text byte for byte.
 */
#include "QtTextMeasurer.h"
#include "OutlineDC.h"
#include "TextCtrl.h"
#include "TextFit.h"
#include "TextFont.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {

class QtTextMeasurerTest : public ::testing::Test {
protected:
    // The arguments are static because QGuiApplication keeps a reference to argc and argv, so they
    // must outlive it.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "kv_editor_model_tests";
        static char* argv[] = {name, nullptr};
        s_app = new QGuiApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete s_app;
        s_app = nullptr;
    }
    static QFont Sans() {
        QFont font("DejaVu Sans");
        font.setPixelSize(13);
        return font;
    }
    static QGuiApplication* s_app;
};

QGuiApplication* QtTextMeasurerTest::s_app = nullptr;

TEST_F(QtTextMeasurerTest, MeasuresWindows1252Bytes) {
    CQtTextMeasurer device(Sans());
    EXPECT_GT(device.GetCharWidth('W'), device.GetCharWidth('i'));
    // 0xE9 is e-acute, as wide as 'e' in this font, not a replacement glyph.
    EXPECT_EQ(device.GetCharWidth(0xE9), device.GetCharWidth('e'));
    const QFontMetrics metrics(Sans());
    EXPECT_EQ(device.GetTabbedTextExtent("Wave", 4, 0), metrics.horizontalAdvance("Wave"));
    const int32_t stop = 50;
    // With the stop at 50, "a\tb" measures to the stop plus the advance of "b"; the "a" before the
    // tab adds nothing.
    EXPECT_EQ(device.GetTabbedTextExtent("a\tb", 3, stop), stop + metrics.horizontalAdvance("b"));
    const TTextMetrics tm = device.GetTextMetrics();
    EXPECT_EQ(tm.tmHeight, metrics.height());
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, metrics.height());
}

TEST_F(QtTextMeasurerTest, WrappedLinesFitTheWidthAndKeepEveryByte) {
    CQtTextMeasurer device;
    CTextFont font(Sans());
    COutlineDC dc(device, font);
    font.Measure(dc);
    EXPECT_EQ(font.GetTabWidth(), 8 * font.GetMetrics().tmAveCharWidth);
    CTextCtrl text;
    text.SetText("AVATAR Wavy kerning: To Yield, LT AWAY. A caf\xE9 na\xEFve "
                 "r\xE9sum\xE9\tand a tab.\r\nSecond paragraph with a "
                 "looooooooooooooooooooooooooooooong word");
    // Width 1 is narrower than any glyph, so it exercises the case where a lone character is wider
    // than the line.
    for (int32_t width : {1, 40, 97, 150, 400}) {
        const int32_t count = text.RewrapAll(dc, font, width);
        std::string joined;
        for (int32_t d = 0; d < count; ++d) {
            const char* bytes = nullptr;
            const int32_t length = text.GetDisplayLine(d, bytes);
            ASSERT_GT(length, 0);
            // A display line never goes past the fitted position; only a lone
            // character may be wider than the width.
            if (length > 1) {
                EXPECT_LE(TabbedExtent(dc, font, bytes, length), width) << width << " line " << d;
            }
            int32_t paragraph = 0;
            int32_t k = 0;
            text.LocateDisplayLine(d, paragraph, k);
            // Paragraph breaks belong to no display line, so CRLF is added back before a line that
            // opens a new paragraph.
            if (d > 0 && k == 0)
                joined += "\r\n";
            joined.append(bytes, length);
        }
        EXPECT_EQ(joined, std::string(text.GetText())) << width;
    }
}

} // namespace
