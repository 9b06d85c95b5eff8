// A small database kind used by the tests, the fuzz target and the benchmark
// where the real kinds are not needed.
#pragma once

#include "kv_fileio/Database.h"
#include "kv_fileio/StringTable.h"

#include <cstdint>
#include <new>
#include <vector>

namespace kv_test {

using namespace kv_gen;

// Version of the test kind, and its one header of its own:
// id 2 in a 64-byte slot, tag 1 = u32 counter, string 1 = name.
inline constexpr uint16_t kTestVersion = 2;
inline constexpr uint16_t kTestHeaderId = 2;
inline constexpr uint32_t kTestHeaderSize = 64;
inline constexpr uint32_t kCounterTag = 1;
inline constexpr uint32_t kNameString = 1;
// Record fields besides flag and sort-changed: tag 5 = u32 id, string 7 = text.
inline constexpr uint32_t kIdTag = 5;
inline constexpr uint32_t kTextString = 7;

// Keeps its counter and name as tagged values in the header's own tagged data, and passes the
// result of every get and set through CheckTag.
class CTestHeader : public CTaggedDataHeader {
public:
    // A freshly built header starts with counter 0, so the counter tag is there before any load.
    CTestHeader() { SetCounter(0); }
    // Adds the counter as 0 only when the tag is absent; a counter that is already present keeps
    // its value.
    void CreateNewFields() override {
        if (!hasTag(kCounterTag))
            SetCounter(0);
    }
    uint32_t GetCounter() const {
        // v is 0 before the read, so 0 is what comes back if the read leaves it unfilled.
        uint32_t v = 0;
        CheckTag(getTaggedValue(getTaggedDataManager(), kCounterTag, v));
        return v;
    }
    void SetCounter(uint32_t v) {
        CheckTag(setTaggedValue(getTaggedDataManager(), kCounterTag, v));
    }
    _String GetName() const {
        _String text;
        CheckTag(getTaggedDataManager().getString(kNameString, text));
        return text;
    }
    void SetName(const char* text) {
        CheckTag(getTaggedDataManager().setString(kNameString, text));
    }
};

class CTestRecord : public CDBRecord {
public:
    // Gives a new record id 0 and empty text, so both fields are set from the start.
    void Init() override {
        SetId(0);
        SetText("");
    }
    uint32_t GetId() const {
        uint32_t v = 0;
        CheckTag(getTaggedValue(getTaggedDataManager(), kIdTag, v));
        return v;
    }
    void SetId(uint32_t v) { CheckTag(setTaggedValue(getTaggedDataManager(), kIdTag, v)); }
    _String GetText() const {
        _String text;
        CheckTag(getTaggedDataManager().getString(kTextString, text));
        return text;
    }
    void SetText(const char* text) {
        CheckTag(getTaggedDataManager().setString(kTextString, text));
    }
};

class CTestRecordset : public CDBRecordset {
public:
    // Uses nothrow new and throws a heap-allocated CException itself when that returns null.
    CDBRecord* NewRecord() override {
        auto* record = new (std::nothrow) CTestRecord;
        if (record == nullptr)
            throw new CException(kStrOutOfMemory, 10);
        return record;
    }
};

// Extra rows: a u32 count, then that many u32 ids.
class CTestDB : public CDatabase {
public:
    // Builds the recordset, stamps kTestVersion, and registers a new CTestHeader under
    // kTestHeaderId with a 64-byte slot.
    CTestDB() : CDatabase(false) {
        CreateRecordset();
        m_dbInfo.version = kTestVersion;
        m_headerManager.RegisterHeader({kTestHeaderId, kTestHeaderSize}, new CTestHeader);
    }
    // Any version other than kTestVersion is rejected with kStrDbVersionNewer, whether it is older
    // or newer.
    void CheckDbInfo() override {
        if (m_dbInfo.version != kTestVersion)
            throw new CDBException(kStrDbVersionNewer, 3);
    }
    void ReadExtraRows() override {
        uint32_t count = 0;
        *this >> count;
        // The count goes through CheckCount before a vector of that many ids is made.
        CheckCount(count, 4);
        std::vector<uint32_t> ids(count);
        for (uint32_t& id : ids)
            *this >> id;
        // m_ids is replaced only after every id has been read, so a read that throws part way
        // leaves the previous ids in place.
        m_ids = std::move(ids);
    }
    void WriteExtraRows() override {
        *this << static_cast<uint32_t>(m_ids.size());
        for (uint32_t id : m_ids)
            *this << id;
    }
    void CreateRecordset() override {
        // The new recordset is made before the old one is deleted, so a failed allocation leaves
        // m_pRecordset as it was.
        auto* recordset = new (std::nothrow) CTestRecordset;
        if (recordset == nullptr)
            throw new CException(kStrOutOfMemory, 10);
        delete m_pRecordset;
        m_pRecordset = recordset;
    }

    CTestHeader* GetTestHeader() const {
        // The cast relies on the constructor having registered a CTestHeader under this id.
        return static_cast<CTestHeader*>(m_headerManager.GetHeaderPtr(kTestHeaderId));
    }
    // The cast relies on CTestRecordset::NewRecord making every record a CTestRecord.
    CTestRecord* Row(uint32_t i) const { return static_cast<CTestRecord*>(getRecord(i)); }
    CTestRecord* AppendRow(uint32_t id, const char* text) {
        auto* record = static_cast<CTestRecord*>(GetRecordset()->Append());
        record->SetId(id);
        record->SetText(text);
        return record;
    }
    // A mutable reference to the ids that WriteExtraRows saves and ReadExtraRows replaces.
    std::vector<uint32_t>& Ids() { return m_ids; }

private:
    std::vector<uint32_t> m_ids;
};

} // namespace kv_test
