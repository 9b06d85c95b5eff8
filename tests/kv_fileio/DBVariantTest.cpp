// Typed values: their text forms and their owned copies.
#include "kv_fileio/DBVariant.h"
#include "kv_fileio/Memory.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace kv_gen;

TEST(DBVariant, ConvertToStringUsesTheFormatOfEachType) {
    const unsigned char block[3] = {1, 2, 3};
    CDBVariant binary;
    binary.AttachBinaryObj(const_cast<unsigned char*>(block), 3, true);
    struct Case {
        CDBVariant value;
        uint16_t type;
        uint32_t size;
        const char* text;
    };
    // Type codes run from 0 (empty) to 11 (time). The size 4 of "abc" counts its terminator, and
    // the double takes ten characters, three of them decimals.
    const Case cases[] = {
        {CDBVariant(), 0, 0, ""},
        {CDBVariant(int16_t{-5}), 1, 2, "short -5"},
        {CDBVariant(uint16_t{65535}), 2, 2, "unsigned short 65535"},
        {CDBVariant(int32_t{-70000}), 3, 4, "long -70000"},
        {CDBVariant(uint32_t{4000000000u}), 4, 4, "unsigned long 4000000000"},
        {CDBVariant(2.5), 5, 8, "double      2.500"},
        {CDBVariant(true), 6, 1, "bool true"},
        {CDBVariant(false), 6, 1, "bool false"},
        {CDBVariant("abc"), 7, 4, "String abc"},
        {binary, 8, 3, "Binary size = 3"},
        {CDBVariant('x'), 9, 1, "char x"},
        {CDBVariant(static_cast<unsigned char>('y')), 10, 1, "unsigned char y"},
        {CDBVariant(TTime{1234}), 11, 4, "Date time = 1234"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.GetType(), c.type) << c.text;
        EXPECT_EQ(c.value.GetSize(), c.size) << c.text;
        EXPECT_EQ(c.value.ConvertToString(), c.text);
    }
}

TEST(DBVariant, CopiesOwnTheirTextAndBlocks) {
    CDBVariant text("first");
    CDBVariant copy(text);
    // Assigning new text to the original leaves the copy with its own text.
    text = _String("second");
    EXPECT_EQ(static_cast<_String>(copy), "first");

    auto* block = static_cast<unsigned char*>(MemoryAlloc(4));
    std::memcpy(block, "wxyz", 4);
    CDBVariant owner;
    owner.AttachBinaryObj(block, 4, false); // takes the block
    CDBVariant duplicate;
    // Assignment copies the block into new memory, so clearing the owner below leaves the
    // duplicate whole.
    duplicate = owner;
    EXPECT_NE(static_cast<const unsigned char*>(duplicate), block);
    EXPECT_EQ(std::memcmp(static_cast<const unsigned char*>(duplicate), "wxyz", 4), 0);
    owner.SetEmpty();
    EXPECT_TRUE(owner.IsEmpty());
    EXPECT_EQ(duplicate.GetSize(), 4u);
}

TEST(DBVariant, ConversionToAnotherTypeGivesZero) {
    CDBVariant text("12");
    // Reading a variant as a type it does not hold yields 0, null or an empty string; the text
    // "12" is not parsed to 12.
    EXPECT_EQ(static_cast<int32_t>(text), 0);
    EXPECT_EQ(static_cast<const unsigned char*>(text), nullptr);
    CDBVariant number(int32_t{12});
    EXPECT_EQ(static_cast<_String>(number), "");
    EXPECT_EQ(static_cast<int32_t>(number), 12);
    EXPECT_EQ(static_cast<TTime>(CDBVariant(TTime{9})).time, 9);
}
