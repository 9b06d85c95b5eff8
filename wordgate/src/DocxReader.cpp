/*
 * Reads a .docx file into memory, opens it as a zip from that buffer, and follows the package
 * relationships to the main document and to that document's styles and numbering parts. It then
 * turns each paragraph into its text, outline level, list level and left indent. ReadDocxFile
 * returns the bytes and ReadDocxPackage picks the parts. ParseDocxParts reads styles and numbering
 * before the document, because each paragraph is settled against them when it closes. Every XML
 * part passes through CPartReader, which refuses DTDs, entity references and nesting beyond
 * kMaxXmlDepth. Sizes are capped while reading, and every failure is thrown as CWordError.
 */
#include "DocxReader.h"

#include "wordgate/WordObjects.h"

#include "kv_fileio/CodePage.h"
#include "kv_fileio/FileSystem.h"

#include <QString>
#include <QXmlStreamReader>

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace wordgate {
namespace {

// Main WordprocessingML elements are accepted in both namespaces. The namespace found on the root
// or style elements becomes the one used to look up attributes.
const QString kMainNsTransitional =
    QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString kMainNsStrict = QStringLiteral("http://purl.oclc.org/ooxml/wordprocessingml/main");
// Relationship elements are matched only in this namespace.
const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");

// The first bytes of a compound file: the legacy binary .doc.
constexpr unsigned char kCompoundFileMagic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// Step by which file and part buffers grow: 1 << 16 is 65536 bytes.
constexpr qint64 kReadChunk = qint64{1} << 16;

// All failure messages in this file leave through here as CWordError.
[[noreturn]] void Fail(const std::string& text) {
    throw CWordError(text);
}

// ---- the zip ----

struct TArchiveClose {
    // The archive is only read from a memory buffer, so it is discarded rather than written back.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, TArchiveClose>;

struct TFileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Room for `size` bytes, grown by doubling so that reading in chunks stays
// linear.
void GrowFor(QByteArray& bytes, qsizetype size) {
    // Example: with capacity 64K, a need of 128K reserves max(128K, 128K) = 128K, and a later need
    // of 192K reserves 256K, so the buffer reallocates only a logarithmic number of times.
    if (bytes.capacity() < size)
        bytes.reserve(std::max(size, 2 * bytes.capacity()));
}

// A part's bytes, read up to the cap: the entry's declared size is not trusted.
std::optional<QByteArray> ReadPart(zip_t* archive, const std::string& name) {
    // Entry names are matched without regard to case. A missing entry gives nullopt, so each
    // caller decides whether absence is fatal.
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0)
        return std::nullopt;
    std::unique_ptr<zip_file_t, TFileClose> file(
        zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0));
    if (!file)
        Fail("The part " + name + " cannot be read: " + zip_strerror(archive));
    QByteArray bytes;
    for (;;) {
        // Reading stops at kMaxPartBytes + 1 bytes, so a part that is too large shows up as one
        // byte over the cap. Example: at cap - 10 bytes, room is 11 and at most 11 more bytes are
        // read.
        const qint64 room = kMaxPartBytes + 1 - bytes.size();
        const qint64 want = std::min(kReadChunk, room);
        const qsizetype old = bytes.size();
        GrowFor(bytes, old + want);
        // The buffer is sized before the read so zip_fread writes into owned bytes, then trimmed
        // to what was actually read.
        bytes.resize(old + want);
        const zip_int64_t got =
            zip_fread(file.get(), bytes.data() + old, static_cast<zip_uint64_t>(want));
        if (got < 0)
            Fail("The part " + name + " is damaged: " + zip_file_strerror(file.get()));
        bytes.resize(old + got);
        // Because at most cap + 1 bytes are ever held, a size above the cap means the entry itself
        // is longer. The message shows the cap in MB by shifting right 20 bits.
        if (bytes.size() > kMaxPartBytes)
            Fail("The part " + name + " is larger than " + std::to_string(kMaxPartBytes >> 20) +
                 " MB.");
        // A read of zero bytes is the end of the entry.
        if (got == 0)
            return bytes;
    }
}

// `target` of a relationship of the part in `folder`, as a zip entry name.
std::string ResolveTarget(const std::string& folder, const QString& target) {
    // A leading slash means the target is relative to the package root; otherwise it is relative
    // to `folder`. Example: folder "word/" and target "../media/a.png" give segments word, popped,
    // media, a.png, so the result is "media/a.png". A ".." at the root is dropped.
    std::string path = target.toStdString();
    std::vector<std::string> segments;
    std::string whole = path.starts_with('/') ? path.substr(1) : folder + path;
    size_t start = 0;
    // The <= lets the segment after the last slash be handled; start then becomes size + 1 and the
    // loop ends. Empty and "." segments are skipped.
    while (start <= whole.size()) {
        size_t end = whole.find('/', start);
        if (end == std::string::npos)
            end = whole.size();
        std::string segment = whole.substr(start, end - start);
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& s : segments)
        out += (out.empty() ? "" : "/") + s;
    return out;
}

// ---- XML ----

// Reads one part, refusing what can blow up or hide content: DTDs (and with
// them every entity but the predefined ones) and too deep nesting.
class CPartReader {
public:
    // Namespace processing must be on for namespaceUri() and namespaced attribute lookup to work.
    CPartReader(const QByteArray& bytes, std::string name) : m_xml(bytes), m_name(std::move(name)) {
        m_xml.setNamespaceProcessing(true);
    }
    // The next start or end element; false at the end of the part.
    bool Next() {
        // Only start and end elements are returned to the caller. Character data is appended to
        // the collect target on the way, and every other token is passed over.
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            // Fail never returns, so these cases do not fall through.
            case QXmlStreamReader::DTD:
                Fail(m_name + " is refused: it has a document type declaration.");
            // Predefined entities arrive as character data; any reference the reader reports here
            // is refused.
            case QXmlStreamReader::EntityReference:
                Fail(m_name + " is refused: it uses an undeclared entity.");
            case QXmlStreamReader::StartElement:
                // m_depth counts open elements, and the limit is enforced before the element is
                // handed to the caller.
                if (++m_depth > kMaxXmlDepth)
                    Fail(m_name + " nests elements deeper than " + std::to_string(kMaxXmlDepth) +
                         ".");
                return true;
            case QXmlStreamReader::EndElement:
                // After an end element, Depth() is already the parent's depth. Callers rely on
                // this to detect that a remembered element has closed.
                --m_depth;
                return true;
            case QXmlStreamReader::Characters:
                if (m_collect != nullptr)
                    m_collect->append(m_xml.text());
                break;
            default:
                break;
            }
        }
        // atEnd() is also true after a parse error, so hasError() separates malformed input from a
        // clean end.
        if (m_xml.hasError())
            Fail(m_name + " is not well-formed XML (line " + std::to_string(m_xml.lineNumber()) +
                 "): " + m_xml.errorString().toStdString());
        return false;
    }
    bool IsStart() const { return m_xml.isStartElement(); }
    int Depth() const { return m_depth; }
    // The element's local name when it is in `ns`, else empty.
    QStringView Name(const QString& ns) const {
        // Elements in other namespaces give an empty view, so comparisons against names like "p"
        // fail for them.
        return m_xml.namespaceUri() == ns ? m_xml.name() : QStringView();
    }
    // Calling NameIn(kMainNsStrict, kMainNsStrict) is how the readers test whether the current
    // element is strict.
    QStringView NameIn(const QString& a, const QString& b) const {
        const QStringView uri = m_xml.namespaceUri();
        return uri == a || uri == b ? m_xml.name() : QStringView();
    }
    // Returns an empty view when the attribute is absent. The one-argument form reads unprefixed
    // attributes, as relationship files use them.
    QStringView Attr(const QString& ns, const QString& name) const {
        return m_xml.attributes().value(ns, name);
    }
    QStringView Attr(const QString& name) const { return m_xml.attributes().value(name); }
    const QString& Ns() const { return m_ns; }
    void SetNs(const QString& ns) { m_ns = ns; }
    // Character data goes to `text` until Collect(nullptr).
    void Collect(QString* text) { m_collect = text; }

private:
    QXmlStreamReader m_xml;
    std::string m_name;
    int m_depth = 0;
    // Not owned; Collect(nullptr) must follow before the target string is reused for anything
    // else.
    QString* m_collect = nullptr;
    QString m_ns = kMainNsTransitional;
};

// A relationship file: the target of the first relationship of each wanted
// type (the type's last path segment).
std::map<QString, QString> ReadRelationships(const QByteArray& bytes, const std::string& name) {
    // Keys are the last segment of the Type, so a type ending in "/styles" is stored as "styles".
    // A Type without a slash is kept whole. The first relationship of a type wins, and external
    // targets are skipped because they lie outside the package.
    std::map<QString, QString> targets;
    CPartReader xml(bytes, name);
    while (xml.Next()) {
        if (!xml.IsStart() || xml.Name(kRelNs) != u"Relationship")
            continue;
        if (xml.Attr(QStringLiteral("TargetMode")) == u"External")
            continue;
        const QStringView type = xml.Attr(QStringLiteral("Type"));
        const QString kind = type.mid(type.lastIndexOf(u'/') + 1).toString();
        if (!targets.contains(kind))
            targets[kind] = xml.Attr(QStringLiteral("Target")).toString();
    }
    return targets;
}

// A number attribute; nullopt when absent or not a number.
std::optional<int> Number(QStringView text) {
    // Empty text, non-digits and values outside int range all give nullopt.
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Paragraph properties as one element states them.
struct TParaProps {
    // Each field left unset means this element did not state it, so Settle can take it from the
    // style chain.
    std::optional<int> outlineLevel; // as in the file: 0 to 8, 9 body text
    std::optional<int> indentLeft;   // twips
    std::optional<int> numId;
    std::optional<int> ilvl;
};

// Reads a child of pPr into `props`.
void ReadParaProp(const CPartReader& xml, QStringView name, TParaProps& props) {
    // Attributes are read in the file's namespace as chosen by the caller through SetNs.
    const QString& ns = xml.Ns();
    const QString val = QStringLiteral("val");
    if (name == u"outlineLvl") {
        // An unreadable val clears any level stated earlier.
        props.outlineLevel = Number(xml.Attr(ns, val));
    } else if (name == u"ind") {
        // "left" is tried first, then "start". An indent only replaces the earlier one when a
        // number is found.
        std::optional<int> left = Number(xml.Attr(ns, QStringLiteral("left")));
        if (!left)
            left = Number(xml.Attr(ns, QStringLiteral("start")));
        if (left)
            props.indentLeft = left;
    } else if (name == u"ilvl") {
        props.ilvl = Number(xml.Attr(ns, val));
    } else if (name == u"numId") {
        props.numId = Number(xml.Attr(ns, val));
    }
}

// Only paragraph styles are kept, keyed by styleId.
struct TStyle {
    QString name;
    QString basedOn;
    TParaProps props;
};

struct TStyles {
    std::map<QString, TStyle> byId;
    // Id of the paragraph style marked default; it is used for paragraphs that name no style.
    QString defaultParagraph;
};

TStyles ReadStyles(const QByteArray& bytes) {
    TStyles styles;
    // Without a styles part, there are no styles and Settle falls back to body text and zero
    // indent.
    if (bytes.isEmpty())
        return styles;
    CPartReader xml(bytes, "The styles part");
    // Points into the std::map, whose nodes stay in place as later styles are inserted.
    TStyle* current = nullptr;
    int pPrDepth = 0;
    while (xml.Next()) {
        const QStringView name = xml.NameIn(kMainNsTransitional, kMainNsStrict);
        if (!xml.IsStart()) {
            if (name == u"style")
                current = nullptr;
            // Closing pPr drops the depth below pPrDepth, which ends reading of paragraph
            // properties.
            if (xml.Depth() < pPrDepth)
                pPrDepth = 0;
            continue;
        }
        if (name == u"style") {
            // The namespace of the file is that of its style elements.
            xml.SetNs(xml.NameIn(kMainNsStrict, kMainNsStrict).isEmpty() ? kMainNsTransitional
                                                                          : kMainNsStrict);
            current = nullptr;
            // Character, table and other styles leave `current` null, so their children are
            // ignored.
            if (xml.Attr(xml.Ns(), QStringLiteral("type")) != u"paragraph")
                continue;
            const QString id = xml.Attr(xml.Ns(), QStringLiteral("styleId")).toString();
            // A repeated styleId reuses the existing entry, so later elements overwrite its
            // fields.
            current = &styles.byId[id];
            const QStringView isDefault = xml.Attr(xml.Ns(), QStringLiteral("default"));
            // Each of the three on/off spellings marks the default style.
            if (isDefault == u"1" || isDefault == u"true" || isDefault == u"on")
                styles.defaultParagraph = id;
        } else if (current != nullptr) {
            const QString val = QStringLiteral("val");
            if (name == u"name")
                current->name = xml.Attr(xml.Ns(), val).toString();
            else if (name == u"basedOn")
                current->basedOn = xml.Attr(xml.Ns(), val).toString();
            else if (name == u"pPr")
                pPrDepth = xml.Depth();
            else if (pPrDepth > 0)
                ReadParaProp(xml, name, current->props);
        }
    }
    return styles;
}

// Left indents of list levels: numId -> level -> twips.
using TNumbering = std::map<int, std::map<int, int>>;

// Works in two passes. abstractNum elements give an indent for each level, and num elements map a
// numId to an abstractNumId. The two are joined at the end.
TNumbering ReadNumbering(const QByteArray& bytes) {
    TNumbering numbering;
    if (bytes.isEmpty())
        return numbering;
    std::map<int, std::map<int, int>> abstract;
    std::map<int, int> numToAbstract;
    CPartReader xml(bytes, "The numbering part");
    std::optional<int> abstractId;
    std::optional<int> numId;
    std::optional<int> level;
    while (xml.Next()) {
        const QStringView name = xml.NameIn(kMainNsTransitional, kMainNsStrict);
        if (!xml.IsStart()) {
            if (name == u"abstractNum")
                abstractId.reset();
            else if (name == u"num")
                numId.reset();
            else if (name == u"lvl")
                level.reset();
            continue;
        }
        // The namespace is rechosen from each main-namespace start element.
        if (!name.isEmpty())
            xml.SetNs(xml.NameIn(kMainNsStrict, kMainNsStrict).isEmpty() ? kMainNsTransitional
                                                                         : kMainNsStrict);
        const QString& ns = xml.Ns();
        if (name == u"abstractNum") {
            abstractId = Number(xml.Attr(ns, QStringLiteral("abstractNumId")));
        } else if (name == u"num") {
            numId = Number(xml.Attr(ns, QStringLiteral("numId")));
        } else if (name == u"lvl" && abstractId) {
            level = Number(xml.Attr(ns, QStringLiteral("ilvl")));
        } else if (name == u"ind" && abstractId && level) {
            TParaProps props;
            ReadParaProp(xml, name, props);
            if (props.indentLeft)
                abstract[*abstractId][*level] = *props.indentLeft;
        } else if (name == u"abstractNumId" && numId) {
            if (std::optional<int> id = Number(xml.Attr(ns, QStringLiteral("val"))))
                numToAbstract[*numId] = *id;
        }
    }
    // Example: num 3 refers to abstract 0, and level 1 of abstract 0 has indent 1440, so
    // numbering[3][1] = 1440. A num whose abstract definition is unknown is dropped.
    for (const auto& [num, id] : numToAbstract)
        if (auto found = abstract.find(id); found != abstract.end())
            numbering[num] = found->second;
    return numbering;
}

// The style and the styles it is based on, nearest first; a cycle ends it.
std::vector<const TStyle*> StyleChain(const TStyles& styles, QString id) {
    std::vector<const TStyle*> chain;
    // The chain ends at an empty or unknown basedOn, at kMaxStyleChain entries, or when a style
    // repeats. Example: A based on B based on A gives [A, B].
    while (!id.isEmpty() && chain.size() < static_cast<size_t>(kMaxStyleChain)) {
        auto found = styles.byId.find(id);
        if (found == styles.byId.end())
            break;
        for (const TStyle* seen : chain)
            if (seen == &found->second)
                return chain;
        chain.push_back(&found->second);
        id = found->second.basedOn;
    }
    return chain;
}

// "heading 1" to "heading 9", in any case: its level, else 0.
int HeadingNameLevel(const QString& name) {
    // The size check of 9 allows only one digit: "Heading 3" gives 3, while "heading 10" gives 0.
    if (name.size() == 9 && name.startsWith(QStringLiteral("heading "), Qt::CaseInsensitive) &&
        name[8] >= u'1' && name[8] <= u'9')
        return name[8].unicode() - u'0';
    return 0;
}

// Settles the outline level and left indent of a paragraph read with `own`
// properties and style `styleId`.
void Settle(const TParaProps& own, const QString& styleId, const TStyles& styles,
            const TNumbering& numbering, TDocxParagraph& p) {
    // A paragraph without pStyle uses the default paragraph style.
    const std::vector<const TStyle*> chain =
        StyleChain(styles, styleId.isEmpty() ? styles.defaultParagraph : styleId);
    std::optional<int> level = own.outlineLevel;
    for (size_t i = 0; !level && i < chain.size(); ++i)
        level = chain[i]->props.outlineLevel;
    // The paragraph's own level wins, then the nearest style that states one. File levels 0 to 8
    // become 1 to 9, so level 0 gives 1. Any other stated value, including 9, means body text.
    if (level && *level >= 0 && *level <= 8)
        p.outlineLevel = *level + 1;
    else if (level)
        p.outlineLevel = kOutlineLevelBodyText;
    else if (int heading = chain.empty() ? 0 : HeadingNameLevel(chain[0]->name))
        p.outlineLevel = heading;
    else
        p.outlineLevel = kOutlineLevelBodyText;

    // A direct indent wins. Otherwise numId and ilvl are each taken from the nearest source that
    // states them. numId 0 means the paragraph is not in a list.
    std::optional<int> indent = own.indentLeft;
    if (!indent) {
        std::optional<int> numId = own.numId;
        std::optional<int> ilvl = own.ilvl;
        for (size_t i = 0; i < chain.size(); ++i) {
            if (!numId)
                numId = chain[i]->props.numId;
            if (!ilvl)
                ilvl = chain[i]->props.ilvl;
        }
        if (numId && *numId != 0) {
            // The list level is set even when the numbering gives no indent for it. Example: numId
            // 3 with ilvl 1 gives list level 1 and indent numbering[3][1].
            p.listLevel = ilvl.value_or(0);
            if (auto list = numbering.find(*numId); list != numbering.end())
                if (auto at = list->second.find(ilvl.value_or(0)); at != list->second.end())
                    indent = at->second;
        }
    }
    // Only then do style indents apply, so a numbering indent outranks a style's indent.
    for (size_t i = 0; !indent && i < chain.size(); ++i)
        indent = chain[i]->props.indentLeft;
    // Negative indents are clamped to 0.
    p.leftIndentTwips = std::max(0, indent.value_or(0));
}

void ReadDocument(const QByteArray& bytes, const TStyles& styles, const TNumbering& numbering,
                  TDocxContent& content) {
    CPartReader xml(bytes, "The main document");
    bool sawRoot = false;
    // Each depth records an open element. An end element whose depth falls below it means that
    // element has closed.
    int paragraphDepth = 0; // of the paragraph being read; 0: none
    int skipDepth = 0;      // of an element whose content is left out; 0: none
    int pPrDepth = 0;
    int textDepth = 0;
    TParaProps props;
    QString styleId;
    QString text;
    while (xml.Next()) {
        const QStringView name = xml.NameIn(kMainNsTransitional, kMainNsStrict);
        const int depth = xml.Depth();
        // The first start element must be document, and its namespace fixes the file's namespace.
        if (!sawRoot && xml.IsStart()) {
            sawRoot = true;
            if (name != u"document")
                Fail("The main document is not a WordprocessingML document.");
            xml.SetNs(xml.NameIn(kMainNsStrict, kMainNsStrict).isEmpty() ? kMainNsTransitional
                                                                         : kMainNsStrict);
            continue;
        }
        if (!xml.IsStart()) {
            // Depth is already that of the parent.
            if (skipDepth > 0 && depth < skipDepth)
                skipDepth = 0;
            if (textDepth > 0 && depth < textDepth) {
                textDepth = 0;
                xml.Collect(nullptr);
            }
            if (pPrDepth > 0 && depth < pPrDepth)
                pPrDepth = 0;
            // The paragraph is stored when it closes, once all its text and properties are known.
            // Its text goes from UTF-16 to Windows-1252.
            if (paragraphDepth > 0 && depth < paragraphDepth) {
                paragraphDepth = 0;
                TDocxParagraph& p = content.paragraphs.emplace_back();
                p.text = kv_gen::Utf16ToCp1252(std::u16string_view(
                    reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())));
                Settle(props, styleId, styles, numbering, p);
            }
            continue;
        }
        // Start elements inside a skipped element are ignored; their end elements are still
        // tracked above.
        if (skipDepth > 0)
            continue;
        // Any p found while no paragraph is open starts one, so paragraphs inside tables are read
        // too.
        if (paragraphDepth == 0) {
            if (name == u"p") {
                paragraphDepth = depth;
                props = TParaProps();
                styleId.clear();
                text.clear();
            }
            continue;
        }
        // Inside a paragraph. Deleted and moved-away text, text boxes and
        // paragraphs nested in them are not the paragraph's text.
        if (name == u"del" || name == u"moveFrom" || name == u"txbxContent" || name == u"p" ||
            name == u"delText" || name == u"instrText") {
            skipDepth = depth;
        } else if (name == u"pPr" && depth == paragraphDepth + 1) {
            pPrDepth = depth;
        } else if (pPrDepth > 0) {
            if (name == u"pStyle" && depth == pPrDepth + 1)
                styleId = xml.Attr(xml.Ns(), QStringLiteral("val")).toString();
            else if (name == u"rPr" || name == u"pPrChange")
                skipDepth = depth; // run marks and earlier formatting
            else
                ReadParaProp(xml, name, props);
        } else if (name == u"t") {
            textDepth = depth;
            xml.Collect(&text);
        } else if (name == u"tab") {
            text += u'\t';
        } else if (name == u"br") {
            // Only plain line breaks become '\v'; page and column breaks add nothing.
            const QStringView type = xml.Attr(xml.Ns(), QStringLiteral("type"));
            if (type.isEmpty() || type == u"textWrapping")
                text += u'\v';
        } else if (name == u"cr") {
            text += u'\v';
        } else if (name == u"noBreakHyphen") {
            text += u'-';
        }
        // Length is counted in UTF-16 units and checked after each start element.
        if (text.size() > kMaxPartBytes)
            Fail("The main document has a paragraph that is too long.");
    }
    // A document with no start element at all is refused.
    if (!sawRoot)
        Fail("The main document is empty.");
}

} // namespace

QByteArray ReadDocxFile(const std::string& fileName) {
    // The file is read through the current kv_gen::CFileSystem.
    kv_gen::CFileSystem& fs = kv_gen::CFileSystem::Current();
    auto failed = [&](int error) {
        Fail(fileName + ": the file cannot be read (" + std::strerror(error) + ").");
    };
    const int fd = fs.Open(fileName.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0)
        failed(errno);
    // Closes the descriptor on every exit after a successful open, including throws.
    struct TClose {
        kv_gen::CFileSystem& fs;
        int fd;
        ~TClose() { fs.Close(fd); }
    } closeAtEnd{fs, fd};
    struct stat st {};
    if (fs.FStat(fd, &st) != 0)
        failed(errno);
    // Directories, pipes and devices are refused.
    if (!S_ISREG(st.st_mode))
        Fail(fileName + ": not a regular file.");
    QByteArray bytes;
    for (;;) {
        const qsizetype old = bytes.size();
        GrowFor(bytes, old + kReadChunk);
        bytes.resize(old + kReadChunk);
        const ssize_t got = fs.Read(fd, bytes.data() + old, size_t(kReadChunk));
        // An interrupted read drops the unfilled chunk and tries again.
        if (got < 0) {
            if (errno == EINTR) {
                bytes.resize(old);
                continue;
            }
            failed(errno);
        }
        bytes.resize(old + got);
        // The buffer can hold up to one chunk beyond the cap before this check fails.
        if (bytes.size() > kMaxPackageBytes)
            Fail(fileName + ": the file is larger than " +
                 std::to_string(kMaxPackageBytes >> 20) + " MB.");
        if (got == 0)
            break;
    }
    // Catching the compound-file signature here gives a clear message instead of a zip error
    // later.
    if (bytes.size() >= 8 && std::memcmp(bytes.constData(), kCompoundFileMagic, 8) == 0)
        Fail(fileName + ": a legacy binary Word document (.doc) cannot be read; save it as a "
                        ".docx document first.");
    return bytes;
}

TDocxPackageParts ReadDocxPackage(const QByteArray& package) {
    zip_error_t error;
    zip_error_init(&error);
    // With freep 0 the source does not own the bytes, so `package` must outlive the archive, which
    // ends with this function.
    zip_source_t* source = zip_source_buffer_create(package.constData(),
                                                    zip_uint64_t(package.size()), 0, &error);
    if (source == nullptr)
        Fail("Out of memory");
    ArchivePtr archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        // When opening fails, the source is still the caller's to free; on success the archive
        // owns it.
        zip_source_free(source);
        const std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        Fail("The file is not a .docx package (" + why + ").");
    }
    const std::optional<QByteArray> rootRels = ReadPart(archive.get(), "_rels/.rels");
    if (!rootRels)
        Fail("The package has no relationships (_rels/.rels).");
    const auto rootTargets = ReadRelationships(*rootRels, "The package relationships");
    const auto main = rootTargets.find(QStringLiteral("officeDocument"));
    if (main == rootTargets.end())
        Fail("The package has no main document.");
    // Root relationship targets resolve from the package root.
    const std::string mainName = ResolveTarget("", main->second);
    TDocxPackageParts parts;
    std::optional<QByteArray> document = ReadPart(archive.get(), mainName);
    if (!document)
        Fail("The main document " + mainName + " is missing from the package.");
    parts.document = std::move(*document);

    // Example: "word/document.xml" gives "word/_rels/document.xml.rels", and "document.xml" gives
    // "_rels/document.xml.rels".
    const size_t slash = mainName.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : mainName.substr(0, slash + 1);
    const std::string relsName =
        folder + "_rels/" + (slash == std::string::npos ? mainName : mainName.substr(slash + 1)) +
        ".rels";
    // Without document relationships, styles and numbering stay empty.
    if (std::optional<QByteArray> rels = ReadPart(archive.get(), relsName)) {
        const auto targets = ReadRelationships(*rels, "The document relationships");
        // A named part that is missing reads as none: the defaults apply.
        if (auto it = targets.find(QStringLiteral("styles")); it != targets.end())
            parts.styles = ReadPart(archive.get(), ResolveTarget(folder, it->second))
                               .value_or(QByteArray());
        if (auto it = targets.find(QStringLiteral("numbering")); it != targets.end())
            parts.numbering = ReadPart(archive.get(), ResolveTarget(folder, it->second))
                                  .value_or(QByteArray());
    }
    return parts;
}

// Paragraphs are appended to content.paragraphs after any already there.
void ParseDocxParts(const TDocxPackageParts& parts, TDocxContent& content) {
    const TStyles styles = ReadStyles(parts.styles);
    const TNumbering numbering = ReadNumbering(parts.numbering);
    ReadDocument(parts.document, styles, numbering, content);
}

} // namespace wordgate
