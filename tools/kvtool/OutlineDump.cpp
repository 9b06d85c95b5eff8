/*
 * Turns a loaded outline into a JSON object, and that object into indented text. DumpOutline walks
 * the database in file order: the version and record count, the header table, the conduit header
 * as raw tags, the shared and private headers decoded field by field through the FieldRow tables
 * and Decode, the deleted ids, and one object per record from Record. Each decoded header field
 * becomes a two-key {value, changed} object. DumpAsText depends on that exact shape, because
 * AppendText recognises it and prints the changed mark beside the value. DumpAsText only reads
 * what DumpOutline built, so the two are called in that order.
 */
#include "OutlineDump.h"

#include "kv_fileio/ByteOrder.h"
#include "kv_fileio/CodePage.h"
#include "kv_fileio/StoredLayouts.h"

#include <QJsonArray>

using kv_gen::CTaggedDataManager;

namespace kvtool {
namespace {

// Stored texts are Windows-1252 bytes, while QString and JSON need Unicode, so every text in the
// dump passes through here.
QString Text(const std::string& cp1252) {
    return QString::fromStdString(kv_gen::Cp1252ToUtf8(cp1252));
}

// Says how a tag's bytes are read. Decode switches on it, and the FieldRow tables choose one kind
// per field.
enum class Kind { Flag, U8, U16, U32, Bytes, Text, WindowPos, Font };

// One row of a header's field table: the JSON key, the tag id looked up in that header's tagged
// data, and how the tag's bytes are decoded.
struct FieldRow {
    const char* name;
    uint32_t id;
    Kind kind;
};

// A fixed-width kind whose width exceeds size yields null rather than reading past the tag, so a
// short tag shows as missing. Integers are read little-endian.
QJsonValue Decode(Kind kind, const unsigned char* data, uint32_t size) {
    auto need = [&](uint32_t n) { return size >= n; };
    switch (kind) {
    case Kind::Flag: return need(1) ? QJsonValue(data[0] != 0) : QJsonValue();
    case Kind::U8: return need(1) ? QJsonValue(data[0]) : QJsonValue();
    case Kind::U16: return need(2) ? QJsonValue(kv_gen::LoadLE<uint16_t>(data)) : QJsonValue();
    case Kind::U32:
        // QJsonValue has no unsigned type, so the value is widened to qint64. For example,
        // 0xFFFFFFFF stays 4294967295 instead of becoming -1.
        return need(4) ? QJsonValue(static_cast<qint64>(kv_gen::LoadLE<uint32_t>(data)))
                       : QJsonValue();
    case Kind::Text: {
        // Up to the first NUL, as the reader takes it.
        std::string text(reinterpret_cast<const char*>(data), size);
        // When there is no NUL, find returns npos and substr keeps all size bytes. For example,
        // the bytes "abc\0x" give "abc".
        return Text(text.substr(0, text.find('\0')));
    }
    case Kind::WindowPos: {
        if (!need(kv_gen::TStoredWindowPos::kSize))
            return QJsonValue();
        // The kSize check above guarantees that FromBytes sees a whole stored structure.
        auto p = kv_gen::TStoredWindowPos::FromBytes(data);
        return QJsonObject{{"flags", p.flags}, {"show", p.showCmd},
                           {"min", QJsonArray{p.minX, p.minY}},
                           {"max", QJsonArray{p.maxX, p.maxY}},
                           {"top", p.top}, {"left", p.left},
                           {"right", p.right}, {"bottom", p.bottom}};
    }
    case Kind::Font: {
        if (!need(kv_gen::TStoredFontInfo::kSize))
            return QJsonValue();
        auto f = kv_gen::TStoredFontInfo::FromBytes(data);
        return QJsonObject{{"height", f.height}, {"width", f.width}, {"weight", f.weight},
                           {"italic", f.italic}, {"underline", f.underline},
                           {"strike out", f.strikeOut}, {"charset", f.charSet},
                           {"quality", f.quality}, {"pitch and family", f.pitchAndFamily}};
    }
    // Any size is accepted here, including zero, which gives an empty array.
    case Kind::Bytes: {
        QJsonArray bytes;
        for (uint32_t i = 0; i < size; ++i)
            bytes.append(data[i]);
        return bytes;
    }
    }
    // Reached only for a value outside the enumerators, since every case above returns.
    return QJsonValue();
}

// One field: {value, changed}, or null when the header lacks it.
QJsonValue Field(const CTaggedDataManager& tags, const FieldRow& field) {
    uint32_t size = 0;
    bool changed = false;
    // Both the size and the changed bit must be readable. If either lookup fails, the header lacks
    // the tag and the field is null.
    if (tags.getTagDataSize(field.id, size) != kv_gen::kTagOk ||
        tags.getTagChanged(field.id, changed) != kv_gen::kTagOk)
        return QJsonValue();
    // The pointer goes to Decode with the size just read, and Decode never reads beyond that size.
    const unsigned char* data = tags.getDataPtr(field.id);
    return QJsonObject{{"value", Decode(field.kind, data, size)}, {"changed", changed}};
}

// Taking the array by reference keeps N known, so each table is walked whole without a separate
// count.
template <size_t N>
QJsonObject Fields(const CTaggedDataManager& tags, const FieldRow (&fields)[N]) {
    QJsonObject out;
    for (const FieldRow& field : fields)
        out.insert(field.name, Field(tags, field));
    return out;
}

// Text-tag ids are written as offsets from this code, so kText + 1 is a header's first text tag.
constexpr uint32_t kText = kv_gen::kStringTagIDCode;

// Each table is read against its own header's tags, so the same number can mean different fields:
// id 3 is "outline changed" here but "top index" in the private table.
constexpr FieldRow kSharedFields[] = {
    {"outline changed", 3, Kind::Flag},   {"synchronized", 4, Kind::Flag},
    {"private", 5, Kind::Flag},           {"numbering", 8, Kind::Bytes},
    {"numbering divider", 9, Kind::U16},  {"category", kText + 1, Kind::Text},
    {"match name", kText + 2, Kind::Text},
};

constexpr FieldRow kPrivateFields[] = {
    {"show checked items", 1, Kind::U8}, {"selected index", 2, Kind::U32},
    {"top index", 3, Kind::U32},         {"window position", 4, Kind::WindowPos},
    {"font", 5, Kind::Font},             {"font colour", 6, Kind::U32},
    {"show headings", 7, Kind::U8},      {"font name", kText + 1, Kind::Text},
    {"title", kText + 2, Kind::Text},
};

// Every tag of a header the desktop does not interpret: id, size, changed.
QJsonArray RawTags(const CTaggedDataManager& tags) {
    QJsonArray out;
    const unsigned char* block = tags.buffer();
    // The loop stops once fewer than a tag header's bytes remain. The subtraction cannot wrap,
    // because pos starts at 0 and only grows by a header plus a size already checked to fit.
    for (uint32_t pos = 0; block != nullptr && tags.size() - pos >= kv_gen::kTagHeaderSize;) {
        // The id and size are read little-endian at fixed offsets inside each tag header; the
        // changed flag is a bit of the byte at offset 3.
        uint32_t id = kv_gen::LoadLE<uint32_t>(block + pos + 7);
        uint32_t size = kv_gen::LoadLE<uint32_t>(block + pos + 11);
        // A size that runs past the buffer ends the walk, so that tag and everything after it are
        // left out instead of being read out of bounds.
        if (size > tags.size() - pos - kv_gen::kTagHeaderSize)
            break;
        out.append(QJsonObject{{"id", static_cast<qint64>(id)}, {"size", static_cast<qint64>(size)},
                               {"changed", (block[pos + 3] & kv_gen::kTagFlagChanged) != 0}});
        // The next tag starts right after this tag's data.
        pos += kv_gen::kTagHeaderSize + size;
    }
    return out;
}

QJsonObject Record(const kv_gen::COutlineRecord& r, uint32_t index) {
    // The raw flag byte is kept as two hex digits beside the decoded bits; for example, 5 prints
    // as "0x05". The note is null when the record has none, which keeps it apart from an empty
    // note.
    uint8_t flag = r.GetFlag();
    QJsonObject out{
        {"index", static_cast<qint64>(index)},
        {"flags", QString("0x%1").arg(flag, 2, 16, QChar('0'))},
        {"new", kv_gen::CDBRecord::GetBit(flag, kv_gen::kNewBitPos)},
        {"deleted", kv_gen::CDBRecord::GetBit(flag, kv_gen::kDelBitPos)},
        {"changed", kv_gen::CDBRecord::GetBit(flag, kv_gen::kChangeBitPos)},
        {"archived", kv_gen::CDBRecord::GetBit(flag, kv_gen::kArchivedBitPos)},
        {"sort changed", r.IsSortChanged()},
        {"id", static_cast<qint64>(r.GetId())},
        {"level", r.GetIndent()},
        {"expanded", r.GetExpanded()},
        {"checked", r.GetChecked()},
        {"text", Text(r.GetText())},
        {"note", r.HasNote() ? QJsonValue(Text(r.GetNote())) : QJsonValue()},
    };
    // The "drawing" key is always present, as null when the record has no drawing.
    if (r.HasDrawing()) {
        int32_t width = 0, height = 0;
        r.GetDrawingSize(width, height);
        out.insert("drawing", QJsonObject{{"width", width}, {"height", height}});
    } else {
        out.insert("drawing", QJsonValue());
    }
    return out;
}

// Declared ahead because AppendObject and AppendText call each other for nested objects.
void AppendText(QString& out, const QString& indent, const QString& key, const QJsonValue& v);

void AppendObject(QString& out, const QString& indent, const QJsonObject& object) {
    for (auto it = object.begin(); it != object.end(); ++it)
        AppendText(out, indent, it.key(), it.value());
}

// Null and undefined print as "(missing)". Every number in a dump is integral and prints without a
// decimal point. Strings are quoted, with CR LF replaced before a lone LF so that "a\r\nb" prints
// as one escaped "\n". Anything left is an array of scalars, such as bytes printed as "[1 2 3]".
QString Scalar(const QJsonValue& v) {
    if (v.isNull() || v.isUndefined())
        return "(missing)";
    if (v.isBool())
        return v.toBool() ? "yes" : "no";
    if (v.isDouble())
        return QString::number(v.toInteger());
    if (v.isString())
        return '"' + v.toString().replace("\r\n", "\\n").replace('\n', "\\n") + '"';
    QStringList parts;
    for (const QJsonValue& item : v.toArray())
        parts << Scalar(item);
    return "[" + parts.join(' ') + "]";
}

// The check for exactly two keys separates a header field from other objects that also carry
// "changed". For example, a conduit tag has three keys (id, size, changed) and takes the plain
// object branch.
void AppendText(QString& out, const QString& indent, const QString& key, const QJsonValue& v) {
    // A header field: its value, and its changed bit beside it.
    if (v.isObject() && v.toObject().contains("changed") && v.toObject().contains("value") &&
        v.toObject().size() == 2) {
        QJsonValue value = v.toObject().value("value");
        QString changed = v.toObject().value("changed").toBool() ? "  [changed]" : "";
        // WindowPos and Font decode to objects. These print nested under the key, with the changed
        // mark on the key's own line.
        if (value.isObject()) {
            out += indent + key + ":" + changed + "\n";
            AppendObject(out, indent + "  ", value.toObject());
        } else {
            out += indent + key + ": " + Scalar(value) + changed + "\n";
        }
    } else if (v.isObject()) {
        out += indent + key + ":\n";
        AppendObject(out, indent + "  ", v.toObject());
    } else if (v.isArray() && !v.toArray().isEmpty() && v.toArray().first().isObject()) {
        out += indent + key + ":\n";
        for (const QJsonValue& item : v.toArray()) {
            out += indent + "  -\n";
            AppendObject(out, indent + "    ", item.toObject());
        }
    } else {
        out += indent + key + ": " + Scalar(v) + "\n";
    }
}

} // namespace

QJsonObject DumpOutline(const kv_gen::COutlineDB& db) {
    QJsonObject out;
    out.insert("version", db.GetVersionNum());
    // The record count comes from the recordset, and the items loop below uses the same bound, so
    // the two always agree.
    out.insert("record count", static_cast<qint64>(db.GetRecordset()->getSize()));
    QJsonArray table;
    const kv_gen::CHeaderManager& headers = db.GetHeaderManager();
    for (const kv_gen::THeaderInfo& info : headers.GetFileHeaders())
        table.append(QJsonObject{{"id", info.record.id},
                                 {"size", static_cast<qint64>(info.record.size)}});
    out.insert("header table", table);
    // Without a conduit header the key is absent rather than null, and DumpAsText skips it. The
    // same holds for the shared and private headers below.
    if (const auto* conduit = db.GetConduitHeader())
        out.insert("conduit header", QJsonObject{{"tags", RawTags(conduit->getTaggedDataManager())}});
    if (const auto* shared = headers.GetHeaderPtr(kv_gen::CSharedHeader::kHeaderId))
        out.insert("shared header", Fields(shared->getTaggedDataManager(), kSharedFields));
    if (const auto* priv = headers.GetHeaderPtr(kv_gen::CPrivateOutlineHeader::kHeaderId))
        out.insert("private header", Fields(priv->getTaggedDataManager(), kPrivateFields));
    QJsonArray deleted;
    for (uint32_t id : db.GetDeletedItems().Ids())
        deleted.append(static_cast<qint64>(id));
    out.insert("deleted ids", deleted);
    QJsonArray items;
    for (uint32_t i = 0; i < db.GetRecordset()->getSize(); ++i)
        items.append(Record(*db.getOutlineRecord(i), i));
    out.insert("items", items);
    return out;
}

// Keys are looked up one at a time because QJsonObject iteration is alphabetical. Any key the dump
// lacks, such as an absent header, is left out.
QString DumpAsText(const QJsonObject& dump) {
    QString out;
    // Fixed order, so that the text reads top to bottom like the file.
    for (const char* key : {"version", "record count", "header table", "conduit header",
                            "shared header", "private header", "deleted ids", "items"})
        if (dump.contains(key))
            AppendText(out, "", key, dump.value(key));
    return out;
}

} // namespace kvtool
