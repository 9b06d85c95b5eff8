/*
 * Turns a TDocxContent into the XML parts of a WordprocessingML package, each a QByteArray written
 * by a QXmlStreamWriter through CPartWriter. BuildDocxParts is the entry: it writes the
 * content-types list, the package and document relationships, the main document with one w:p per
 * paragraph, a styles part with Normal and Heading 1 to 9, a numbering part with the single
 * nine-level bullet list, the settings with the view, and the core properties with the title.
 * Texts stay Windows-1252 until the writers map each byte to a Unicode character, leaving out
 * controls XML cannot hold. A writer error throws kv_gen's write error.
 */
#include "DocxParts.h"

#include "wordgate/WordObjects.h"

#include "kv_fileio/CodePage.h"
#include "kv_fileio/LibraryErrors.h"

#include <QString>
#include <QXmlStreamWriter>

#include <array>

namespace wordgate {
namespace {

// Bound to the w prefix by an attribute on the root of every part that uses w: elements.
const QString kMainNs =
    QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString kRelNs =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
// The relationship type of each document part is this base plus a name, such as styles.
const QString kOfficeRel =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
// The content type of each word part is this base plus its kind, such as styles+xml.
const QString kContentTypeBase =
    QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.");

// Element and attribute names of the main document, made once: the
// paragraph loop writes them hundreds of thousands of times.
const QString kVal = QStringLiteral("w:val");
const QString kP = QStringLiteral("w:p");
const QString kPPr = QStringLiteral("w:pPr");
const QString kPStyle = QStringLiteral("w:pStyle");
const QString kNumPr = QStringLiteral("w:numPr");
const QString kIlvl = QStringLiteral("w:ilvl");
const QString kNumId = QStringLiteral("w:numId");
const QString kInd = QStringLiteral("w:ind");
const QString kLeft = QStringLiteral("w:left");
const QString kOutlineLvl = QStringLiteral("w:outlineLvl");
const QString kR = QStringLiteral("w:r");
const QString kT = QStringLiteral("w:t");
const QString kTab = QStringLiteral("w:tab");
const QString kBr = QStringLiteral("w:br");
const QString kXmlSpace = QStringLiteral("xml:space");
const QString kPreserve = QStringLiteral("preserve");
// The one bullet list of the document (numbering.xml).
const QString kBulletNumId = QStringLiteral("1");
// The texts of the single digits, used for style ids and names, outline levels and list levels; an
// index must be 0 to 9.
const std::array<QString, 10> kDigits = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

// Style ids carry no space: HeadingStyleId(3) is "Heading3", while the style's name in the styles
// part is "heading 3".
QString HeadingStyleId(int level) {
    return QStringLiteral("Heading") + kDigits[static_cast<size_t>(level)];
}

// Vertical tab, LF and CR each end a line inside the paragraph; WriteRun folds a CR LF pair into
// one.
bool IsLineBreak(unsigned char c) {
    return c == '\v' || c == '\n' || c == '\r';
}

// XML 1.0 holds tab, line feed and carriage return of the C0 controls;
// every Windows-1252 character from 0x20 up maps to a character it holds.
bool XmlCanHold(unsigned char c) {
    // E.g. byte 0x07 is left out, while 0x09 stays as a tab.
    return c >= 0x20 || c == '\t' || c == '\n' || c == '\r';
}

// `text` as XML character data, the characters XML cannot hold left out.
QString XmlText(std::string_view text) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (XmlCanHold(byte))
            out += QChar(static_cast<char16_t>(kv_gen::Cp1252ToUnicode(byte)));
    }
    return out;
}

class CPartWriter {
public:
    explicit CPartWriter(QByteArray& bytes) : m_xml(&bytes) {
        // Nested elements go on lines of their own, indented by one space per level.
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(1);
        m_xml.writeStartDocument(QStringLiteral("1.0"), true);
    }
    QXmlStreamWriter& Xml() { return m_xml; }
    void Finish() {
        // writeEndDocument closes every element still open; the writer's error flag is checked
        // only here, once per part.
        m_xml.writeEndDocument();
        if (m_xml.hasError())
            kv_gen::ThrowWriteError();
    }
    // The common shape of a property, an empty element with one w:val attribute.
    void Empty(const QString& name, const QString& value) {
        m_xml.writeEmptyElement(name);
        m_xml.writeAttribute(kVal, value);
    }

private:
    QXmlStreamWriter m_xml;
};

// Extensions rels and xml get defaults; each word part and the core properties get an override
// whose name, with a leading slash, matches a part name BuildDocxParts adds.
QByteArray ContentTypes() {
    QByteArray bytes;
    CPartWriter part(bytes);
    QXmlStreamWriter& xml = part.Xml();
    xml.writeStartElement(QStringLiteral("Types"));
    xml.writeDefaultNamespace(
        QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
    auto fallback = [&](const char* extension, const QString& type) {
        xml.writeEmptyElement(QStringLiteral("Default"));
        xml.writeAttribute(QStringLiteral("Extension"), QString::fromLatin1(extension));
        xml.writeAttribute(QStringLiteral("ContentType"), type);
    };
    auto part_ = [&](const char* name, const QString& type) {
        xml.writeEmptyElement(QStringLiteral("Override"));
        xml.writeAttribute(QStringLiteral("PartName"), QString::fromLatin1(name));
        xml.writeAttribute(QStringLiteral("ContentType"), type);
    };
    fallback("rels", QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
    fallback("xml", QStringLiteral("application/xml"));
    part_("/word/document.xml", kContentTypeBase + QStringLiteral("document.main+xml"));
    part_("/word/styles.xml", kContentTypeBase + QStringLiteral("styles+xml"));
    part_("/word/numbering.xml", kContentTypeBase + QStringLiteral("numbering+xml"));
    part_("/word/settings.xml", kContentTypeBase + QStringLiteral("settings+xml"));
    part_("/docProps/core.xml",
          QStringLiteral("application/vnd.openxmlformats-package.core-properties+xml"));
    xml.writeEndElement();
    part.Finish();
    return bytes;
}

// Id and target are ASCII C strings, written as Latin-1.
struct TRelationship {
    const char* id;
    QString type;
    const char* target;
};

// One relationships part; each Target is relative to the folder of the part the relationships
// belong to, so the word/_rels entries name styles.xml without word/.
QByteArray Relationships(const std::vector<TRelationship>& relationships) {
    QByteArray bytes;
    CPartWriter part(bytes);
    QXmlStreamWriter& xml = part.Xml();
    xml.writeStartElement(QStringLiteral("Relationships"));
    xml.writeDefaultNamespace(kRelNs);
    for (const TRelationship& r : relationships) {
        xml.writeEmptyElement(QStringLiteral("Relationship"));
        xml.writeAttribute(QStringLiteral("Id"), QString::fromLatin1(r.id));
        xml.writeAttribute(QStringLiteral("Type"), r.type);
        xml.writeAttribute(QStringLiteral("Target"), QString::fromLatin1(r.target));
    }
    xml.writeEndElement();
    part.Finish();
    return bytes;
}

// A paragraph's text as one run: text pieces, tabs and line breaks. A CR LF
// pair is one break.
void WriteRun(QXmlStreamWriter& xml, std::string_view text) {
    xml.writeStartElement(kR);
    QString piece;
    // Writes the text gathered so far as one w:t, with xml:space preserve so its leading and
    // trailing spaces stay. An empty piece writes nothing, so two breaks in a row leave no empty
    // w:t between them.
    auto flush = [&] {
        if (piece.isEmpty())
            return;
        xml.writeStartElement(kT);
        xml.writeAttribute(kXmlSpace, kPreserve);
        xml.writeCharacters(piece);
        xml.writeEndElement();
        piece.clear();
    };
    // E.g. "a\tb\r\nc" gives w:t a, w:tab, w:t b, one w:br and w:t c; "a\n\rb" gives two breaks,
    // since only a CR before an LF is folded.
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\t' || IsLineBreak(c)) {
            flush();
            xml.writeEmptyElement(c == '\t' ? kTab : kBr);
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (XmlCanHold(c)) {
            // Any other byte XML cannot hold is left out of the run.
            piece += QChar(static_cast<char16_t>(kv_gen::Cp1252ToUnicode(c)));
        }
    }
    flush();
    xml.writeEndElement();
}

// w:pPr is written only when a field differs from its default, so a plain Normal paragraph is a
// bare w:p.
void WriteParagraph(CPartWriter& part, const TDocxParagraph& p) {
    QXmlStreamWriter& xml = part.Xml();
    xml.writeStartElement(kP);
    if (p.style != kStyleNormal || p.listLevel >= 0 || p.indentSteps > 0 || p.outlineLevel > 0) {
        // Children in the order the schema fixes.
        xml.writeStartElement(kPPr);
        if (p.style != kStyleNormal)
            part.Empty(kPStyle, HeadingStyleId(p.style));
        // Every list item refers to numId 1, the one list of the numbering part; only the level
        // varies.
        if (p.listLevel >= 0) {
            xml.writeStartElement(kNumPr);
            part.Empty(kIlvl, QString::number(p.listLevel));
            part.Empty(kNumId, kBulletNumId);
            xml.writeEndElement();
        }
        // Only explicit indent steps write w:ind; a list item's indent comes from its level in the
        // numbering part, and a paragraph with both writes both.
        if (p.indentSteps > 0) {
            xml.writeEmptyElement(kInd);
            xml.writeAttribute(kLeft, QString::number(p.indentSteps * kIndentStepTwips));
        }
        // The file counts outline levels from 0; 9 is body text.
        if (p.outlineLevel > 0)
            part.Empty(kOutlineLvl, QString::number(p.outlineLevel - 1));
        xml.writeEndElement();
    }
    // An empty text writes no run, leaving an empty paragraph.
    if (!p.text.empty())
        WriteRun(xml, p.text);
    xml.writeEndElement();
}

QByteArray MainDocument(const TDocxContent& content) {
    QByteArray bytes;
    // About 160 bytes per paragraph plus 512 for the frame: 1000 paragraphs reserve 160512 bytes,
    // so the array seldom grows while the paragraphs are written.
    bytes.reserve(static_cast<qsizetype>(content.paragraphs.size()) * 160 + 512);
    CPartWriter part(bytes);
    QXmlStreamWriter& xml = part.Xml();
    xml.writeStartElement(QStringLiteral("w:document"));
    xml.writeAttribute(QStringLiteral("xmlns:w"), kMainNs);
    xml.writeStartElement(QStringLiteral("w:body"));
    for (const TDocxParagraph& p : content.paragraphs)
        WriteParagraph(part, p);
    xml.writeEndElement();
    xml.writeEndElement();
    part.Finish();
    return bytes;
}

// Font sizes of Heading 1 to 9 in half points.
constexpr std::array<int, kHeadingStyles> kHeadingSizes = {32, 28, 26, 24, 24, 22, 22, 22, 22};

// Document defaults set the text to 22 half points (11 points); Normal is the default paragraph
// style, and each heading is based on Normal, is followed by Normal, is kept with the next
// paragraph, is bold and carries its own outline level.
QByteArray Styles() {
    QByteArray bytes;
    CPartWriter part(bytes);
    QXmlStreamWriter& xml = part.Xml();
    xml.writeStartElement(QStringLiteral("w:styles"));
    xml.writeAttribute(QStringLiteral("xmlns:w"), kMainNs);
    xml.writeStartElement(QStringLiteral("w:docDefaults"));
    xml.writeStartElement(QStringLiteral("w:rPrDefault"));
    xml.writeStartElement(QStringLiteral("w:rPr"));
    part.Empty(QStringLiteral("w:sz"), QStringLiteral("22"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("w:style"));
    xml.writeAttribute(QStringLiteral("w:type"), QStringLiteral("paragraph"));
    xml.writeAttribute(QStringLiteral("w:default"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("w:styleId"), QStringLiteral("Normal"));
    part.Empty(QStringLiteral("w:name"), QStringLiteral("Normal"));
    xml.writeEmptyElement(QStringLiteral("w:qFormat"));
    xml.writeEndElement();

    for (int level = 1; level <= kHeadingStyles; ++level) {
        xml.writeStartElement(QStringLiteral("w:style"));
        xml.writeAttribute(QStringLiteral("w:type"), QStringLiteral("paragraph"));
        xml.writeAttribute(QStringLiteral("w:styleId"), HeadingStyleId(level));
        // The built-in heading names are lower case in the file.
        part.Empty(QStringLiteral("w:name"), QStringLiteral("heading ") + kDigits[size_t(level)]);
        part.Empty(QStringLiteral("w:basedOn"), QStringLiteral("Normal"));
        part.Empty(QStringLiteral("w:next"), QStringLiteral("Normal"));
        part.Empty(QStringLiteral("w:uiPriority"), QStringLiteral("9"));
        xml.writeEmptyElement(QStringLiteral("w:qFormat"));
        xml.writeStartElement(QStringLiteral("w:pPr"));
        xml.writeEmptyElement(QStringLiteral("w:keepNext"));
        xml.writeEmptyElement(QStringLiteral("w:spacing"));
        // 240 and 60 twips: 12 points before a heading and 3 after it.
        xml.writeAttribute(QStringLiteral("w:before"), QStringLiteral("240"));
        xml.writeAttribute(QStringLiteral("w:after"), QStringLiteral("60"));
        // Heading n is outline level n - 1 in the file, e.g. Heading 1 writes 0, the same count
        // WriteParagraph uses for explicit levels.
        part.Empty(kOutlineLvl, kDigits[size_t(level - 1)]);
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("w:rPr"));
        xml.writeEmptyElement(QStringLiteral("w:b"));
        // Heading 1 takes kHeadingSizes[0], 32 half points or 16 points.
        part.Empty(QStringLiteral("w:sz"), QString::number(kHeadingSizes[size_t(level - 1)]));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
    part.Finish();
    return bytes;
}

// Bullets of the nine list levels, repeating every three levels.
const std::array<QString, 3> kBullets = {QStringLiteral("\u2022"), QStringLiteral("\u25E6"),
                                         QStringLiteral("\u25AA")};

// One abstract numbering, id 0, holds nine bullet levels; the single w:num, id 1, points at it,
// and every list paragraph refers to that id.
QByteArray Numbering() {
    QByteArray bytes;
    CPartWriter part(bytes);
    QXmlStreamWriter& xml = part.Xml();
    xml.writeStartElement(QStringLiteral("w:numbering"));
    xml.writeAttribute(QStringLiteral("xmlns:w"), kMainNs);
    xml.writeStartElement(QStringLiteral("w:abstractNum"));
    xml.writeAttribute(QStringLiteral("w:abstractNumId"), QStringLiteral("0"));
    part.Empty(QStringLiteral("w:multiLevelType"), QStringLiteral("hybridMultilevel"));
    for (int level = 0; level < kListLevels; ++level) {
        xml.writeStartElement(QStringLiteral("w:lvl"));
        xml.writeAttribute(QStringLiteral("w:ilvl"), kDigits[size_t(level)]);
        part.Empty(QStringLiteral("w:start"), QStringLiteral("1"));
        part.Empty(QStringLiteral("w:numFmt"), QStringLiteral("bullet"));
        // Bullets cycle with the level modulo 3: level 4 uses kBullets[1].
        part.Empty(QStringLiteral("w:lvlText"), kBullets[size_t(level % 3)]);
        part.Empty(QStringLiteral("w:lvlJc"), QStringLiteral("left"));
        xml.writeStartElement(QStringLiteral("w:pPr"));
        xml.writeEmptyElement(kInd);
        // Level n's text starts at (n + 1) × 720 twips, the figure CDocxParagraph::LeftIndent
        // reports; e.g. level 0 has left 720 (36 points) with the bullet hanging 360 twips (18
        // points) to the left of it.
        xml.writeAttribute(kLeft, QString::number((level + 1) * kIndentStepTwips));
        xml.writeAttribute(QStringLiteral("w:hanging"), QStringLiteral("360"));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("w:num"));
    xml.writeAttribute(kNumId, kBulletNumId);
    part.Empty(QStringLiteral("w:abstractNumId"), QStringLiteral("0"));
    xml.writeEndElement();
    xml.writeEndElement();
    part.Finish();
    return bytes;
}

// A view of 0, or any value other than the two kinds, writes no w:view and leaves the choice to
// the word processor. The default tab stop is one indent step, 720 twips or half an inch.
QByteArray Settings(const TDocxContent& content) {
    QByteArray bytes;
    CPartWriter part(bytes);
    QXmlStreamWriter& xml = part.Xml();
    xml.writeStartElement(QStringLiteral("w:settings"));
    xml.writeAttribute(QStringLiteral("xmlns:w"), kMainNs);
    if (content.view == kViewNormal)
        part.Empty(QStringLiteral("w:view"), QStringLiteral("normal"));
    else if (content.view == kViewOutline)
        part.Empty(QStringLiteral("w:view"), QStringLiteral("outline"));
    part.Empty(QStringLiteral("w:defaultTabStop"), QString::number(kIndentStepTwips));
    xml.writeEndElement();
    part.Finish();
    return bytes;
}

// Only the title is written, and only when it is not empty; XmlText converts it and leaves out
// controls.
QByteArray CoreProperties(const TDocxContent& content) {
    QByteArray bytes;
    CPartWriter part(bytes);
    QXmlStreamWriter& xml = part.Xml();
    xml.writeStartElement(QStringLiteral("cp:coreProperties"));
    xml.writeAttribute(
        QStringLiteral("xmlns:cp"),
        QStringLiteral("http://schemas.openxmlformats.org/package/2006/metadata/core-properties"));
    xml.writeAttribute(QStringLiteral("xmlns:dc"),
                       QStringLiteral("http://purl.org/dc/elements/1.1/"));
    if (!content.title.empty())
        xml.writeTextElement(QStringLiteral("dc:title"), XmlText(content.title));
    xml.writeEndElement();
    part.Finish();
    return bytes;
}

} // namespace

// Parts in the order they are zipped, [Content_Types].xml first; zip names carry no leading slash,
// unlike the overrides in the content-types part. The root relationships point rId1 at the main
// document and rId2 at the core properties; the main document's relationships name its styles,
// numbering and settings.
std::vector<TDocxPart> BuildDocxParts(const TDocxContent& content) {
    const QString officeDocument = kOfficeRel + QStringLiteral("officeDocument");
    const QString coreProperties = QStringLiteral(
        "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties");
    std::vector<TDocxPart> parts;
    parts.push_back({"[Content_Types].xml", ContentTypes()});
    parts.push_back(
        {"_rels/.rels", Relationships({{"rId1", officeDocument, "word/document.xml"},
                                       {"rId2", coreProperties, "docProps/core.xml"}})});
    parts.push_back(
        {"word/_rels/document.xml.rels",
         Relationships({{"rId1", kOfficeRel + QStringLiteral("styles"), "styles.xml"},
                        {"rId2", kOfficeRel + QStringLiteral("numbering"), "numbering.xml"},
                        {"rId3", kOfficeRel + QStringLiteral("settings"), "settings.xml"}})});
    // Only document.xml, settings.xml and core.xml depend on the content; the styles and numbering
    // parts are the same for every document.
    parts.push_back({"word/document.xml", MainDocument(content)});
    parts.push_back({"word/styles.xml", Styles()});
    parts.push_back({"word/numbering.xml", Numbering()});
    parts.push_back({"word/settings.xml", Settings(content)});
    parts.push_back({"docProps/core.xml", CoreProperties(content)});
    return parts;
}

} // namespace wordgate
