/*
 * These tests cover a settings store that keeps registry-style sections and values in an INI file
 * under XDG_CONFIG_HOME, in a folder named after the registry key with the profile key as the file
 * name. Each test points XDG_CONFIG_HOME at a fresh temporary folder, so no real configuration is
 * touched. Values are read and written while a section is open between OpenSection and
 * CloseSection. Calls return 0 on failure and leave the caller's variables as they were. A second
 * object with the same key names reads what the first one wrote, so the file is the only state the
 * two share.
 */
#include "kv_fileio/AppRegistry.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace kv_gen;
using kv_test::ScopedEnv;
using kv_test::TempDir;

namespace {

class AppRegistryTest : public ::testing::Test {
protected:
    // m_env is built from m_config.Path(), which works because m_config is declared first and so
    // is built first.
    AppRegistryTest() : m_env("XDG_CONFIG_HOME", m_config.Path()) {
        m_registry.SetRegistryKey("Orrin Vale", "Kelvora");
    }
    TempDir m_config;
    ScopedEnv m_env;
    CAppRegistry m_registry;
};

TEST_F(AppRegistryTest, NamesAndStoreLocation) {
    // Without SetRegistryKey there is no key name, and opening a section fails.
    CAppRegistry fresh;
    EXPECT_EQ(fresh.GetAppRegistryKeyName(), nullptr);
    EXPECT_EQ(fresh.OpenSection("Preferences"), 0);
    EXPECT_STREQ(m_registry.GetAppRegistryKeyName(), "Orrin Vale");
    EXPECT_STREQ(m_registry.GetAppProfileKeyName(), "Kelvora");
    EXPECT_EQ(std::string(m_registry.GetSettingsFilePath()),
              m_config.Path() + "/Orrin Vale/Kelvora.ini");
    // The section key is a handle that the caller closes with RegCloseKey.
    HKEY key = m_registry.GetSectionKey("Users");
    EXPECT_NE(key, nullptr);
    RegCloseKey(key);
}

TEST_F(AppRegistryTest, ValuesRoundTripThroughTheFile) {
    ASSERT_NE(m_registry.OpenSection("Preferences"), 0);
    // The value holds a non-ASCII byte, a comma and double quotes. These characters could be
    // damaged by INI quoting, and they must come back byte for byte.
    EXPECT_NE(m_registry.WriteString("Path", "/home/u/Caf\xe9, \"x\""), 0);
    EXPECT_NE(m_registry.WriteInt("Auto-save", 15), 0);
    EXPECT_NE(m_registry.WriteInt("Negative", -2), 0);
    // The blob includes a zero byte and bytes with the high bit set.
    const unsigned char blob[5] = {0, 1, 0xFF, 0x80, 7};
    EXPECT_NE(m_registry.WriteBinary("List font", blob, sizeof blob), 0);
    EXPECT_NE(m_registry.CloseSection(), 0);
    EXPECT_TRUE(m_config.Exists("Orrin Vale/Kelvora.ini"));

    // A second object (as another process would) reads what was written.
    CAppRegistry other;
    other.SetRegistryKey("Orrin Vale", "Kelvora");
    ASSERT_NE(other.OpenSection("Preferences"), 0);
    _String text;
    EXPECT_NE(other.ReadString("Path", text), 0);
    EXPECT_EQ(std::string(text), "/home/u/Caf\xe9, \"x\"");
    long value = 0;
    EXPECT_NE(other.ReadInt("Auto-save", value), 0);
    EXPECT_EQ(value, 15);
    EXPECT_NE(other.ReadInt("Negative", value), 0);
    EXPECT_EQ(value, -2);
    uint32_t size = 0;
    // The stored size can be read first, so the caller can size the buffer before ReadBinary.
    EXPECT_NE(other.getBinaryDataSize("List font", size), 0);
    EXPECT_EQ(size, 5u);
    unsigned char read[5] = {};
    EXPECT_NE(other.ReadBinary("List font", read, sizeof read), 0);
    EXPECT_EQ(std::memcmp(read, blob, sizeof blob), 0);
    // Too small a buffer fails and copies nothing.
    unsigned char small[4] = {9, 9, 9, 9};
    EXPECT_EQ(other.ReadBinary("List font", small, sizeof small), 0);
    EXPECT_EQ(small[0], 9);
}

TEST_F(AppRegistryTest, MissingValuesFailAndLeaveVariablesAlone) {
    ASSERT_NE(m_registry.OpenSection("Preferences"), 0);
    long value = 42;
    EXPECT_EQ(m_registry.ReadInt("Nothing", value), 0);
    EXPECT_EQ(value, 42);
    _String text = "keep";
    EXPECT_EQ(m_registry.ReadString("Nothing", text), 0);
    EXPECT_EQ(std::string(text), "keep");
    uint32_t size = 7;
    EXPECT_EQ(m_registry.getBinaryDataSize("Nothing", size), 0);
    EXPECT_EQ(size, 7u);
    // Deleting a value that does not exist reports failure.
    EXPECT_EQ(m_registry.DeleteValue("Nothing"), 0);
    // A text that is not a number is not read as one.
    EXPECT_NE(m_registry.WriteString("Word", "five"), 0);
    // The failed read leaves `value` at 42.
    EXPECT_EQ(m_registry.ReadInt("Word", value), 0);
    EXPECT_EQ(value, 42);
    // Without an open section nothing is read or written.
    EXPECT_NE(m_registry.CloseSection(), 0);
    EXPECT_EQ(m_registry.WriteInt("Auto-save", 1), 0);
    EXPECT_EQ(m_registry.ReadString("Word", text), 0);
}

TEST_F(AppRegistryTest, SectionsAreSeparateAndNumberedValuesDelete) {
    ASSERT_NE(m_registry.OpenSection("Open Files"), 0);
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(m_registry.WriteString(("File" + std::to_string(i)).c_str(), "x"), 0);
    ASSERT_NE(m_registry.WriteString("Keep", "y"), 0);
    // The printf-style pattern is filled with numbers below the count. File0 and File2, the first
    // and the last, are gone, while "Keep" has no number and stays.
    m_registry.deleteRegValues("File%d", 3);
    _String text;
    EXPECT_EQ(m_registry.ReadString("File0", text), 0);
    EXPECT_EQ(m_registry.ReadString("File2", text), 0);
    EXPECT_NE(m_registry.ReadString("Keep", text), 0);
    // Profile values sit in the application key, the section stays open.
    EXPECT_NE(m_registry.WriteProfileStringA("Keep", "app"), 0);
    EXPECT_NE(m_registry.ReadString("Keep", text), 0);
    EXPECT_EQ(std::string(text), "y");
    ASSERT_NE(m_registry.CloseSection(), 0);
    EXPECT_NE(m_registry.ReadProfileString("Keep", text), 0);
    EXPECT_EQ(std::string(text), "app");
    ASSERT_NE(m_registry.OpenSection("Find"), 0);
    // A value stored in one section cannot be read from another.
    EXPECT_EQ(m_registry.ReadString("Keep", text), 0);
    // The two calls that do nothing.
    long value = 5;
    EXPECT_EQ(m_registry.WriteProfileInt("n", 1), 0);
    EXPECT_EQ(m_registry.ReadProfileInt("n", value), 0);
    EXPECT_EQ(value, 5);
}

TEST_F(AppRegistryTest, UnwritableStoreReportsFailure) {
    // The company folder is a file: the store cannot be created.
    m_config.Put("Orrin Vale", "not a folder");
    // Opening the section still succeeds; the failure shows only when a value is written.
    ASSERT_NE(m_registry.OpenSection("Preferences"), 0);
    EXPECT_EQ(m_registry.WriteInt("Auto-save", 1), 0);
}

} // namespace
