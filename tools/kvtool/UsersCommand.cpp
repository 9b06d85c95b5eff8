/*
 * Carries out the palm-setup and users commands. palm-setup checks its --user, --library and
 * --from options, copies the chosen user libraries into DIR, writes a users file listing each
 * user, and stores a setting that names DIR. users loads the user list through CUserList, with
 * CToolHost standing in for the program's interface, can activate one user, and then prints every
 * user with the remembered active one marked. Both commands parse arguments with ParseOptions and
 * report problems through Usage or Fail.
 */
#include "UsersCommand.h"

#include "FileInfo.h"
#include "OutlineFileOps.h"
#include "ToolIo.h"
#include "UserList.h"
#include "WorkspacePath.h"

#include "kv_fileio/AppRegistry.h"
#include "kv_fileio/Exception.h"
#include "kv_fileio/File.h"
#include "kv_fileio/LibraryErrors.h"
#include "kv_fileio/SafeSave.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <map>
#include <vector>

namespace kvtool {

const char* const kPalmSetupHelp =
    "DIR --user NAME[:ID[:FOLDER[:profile]]]... [--library Instaide.so|UserData.so|both] "
    "[--from LIBDIR]\n"
    "      DIR gets the stand-in user libraries and their users file; each user's folder\n"
    "      is DIR/FOLDER (FOLDER defaults to NAME, ID to the user's position from 1).\n"
    "      The HotSync setting then names DIR, so the program runs in palm mode.\n";
const char* const kUsersHelp =
    "[--desktop DIR] [--activate NAME]\n"
    "      Lists the users (name, id, folder, marks) as the program sees them; DIR is\n"
    "      the desktop outline folder (default ~/Documents). --activate makes the\n"
    "      user's folders and category file and remembers the user as the active one.\n";

namespace {

// The help text shown depends on which command is being run.
int Usage(const char* command, const std::string& message) {
    std::cerr << "kvtool: " << command << ": " << message << "\n\nUsage: kvtool " << command
              << " " << (std::string(command) == "users" ? kUsersHelp : kPalmSetupHelp) << "\n";
    return kExitUsage;
}

int Fail(const char* command, const std::string& message) {
    std::cerr << "kvtool: " << command << ": " << message << "\n";
    return kExitFailed;
}

// "--name value" pairs, repeatable, after the operands; false on a stray word.
bool ParseOptions(const std::vector<std::string>& words, std::vector<std::string>& operands,
                  std::multimap<std::string, std::string>& options, std::string& error) {
    // Options may sit anywhere among the operands. A word starting with "--" always takes the next
    // word as its value, even another option: "--user --from" stores user = "--from".
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word.rfind("--", 0) != 0) {
            operands.push_back(word);
            continue;
        }
        if (i + 1 == words.size()) {
            error = word + " needs a value";
            return false;
        }
        // A multimap keeps repeated options in the order given, which the --user loop relies on
        // when it numbers users.
        options.emplace(word.substr(2), words[++i]);
    }
    return true;
}

// Empty pieces are kept: "a::b" gives {"a", "", "b"}, "a:" gives {"a", ""} and "" gives {""}.
std::vector<std::string> SplitColons(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t colon; (colon = text.find(':', start)) != std::string::npos; start = colon + 1)
        parts.push_back(text.substr(start, colon - start));
    parts.push_back(text.substr(start));
    return parts;
}

// The whole content of a file, through the file system seam.
std::string ReadWhole(const std::string& path) {
    kv_gen::CFile file;
    file.Open(path.c_str(), kv_gen::CFile::kModeRead);
    const uint64_t length = file.GetLength();
    // Read takes an unsigned count, so a longer file is refused rather than read only in part.
    if (length > std::numeric_limits<unsigned>::max())
        kv_gen::ThrowReadError();
    std::string bytes(length, '\0');
    if (length > 0)
        file.Read(bytes.data(), static_cast<unsigned>(length));
    file.Close();
    return bytes;
}

void SaveWhole(const std::string& path, const std::string& bytes, mode_t mode) {
    kv_gen::CSafeSave save;
    save.Begin(path.c_str(), mode);
    // An empty text skips the write, but the save is still begun and committed, so the file is
    // made.
    if (!bytes.empty())
        save.GetFile().Write(bytes.data(), static_cast<unsigned>(bytes.size()));
    save.Commit();
}

// Users are written as tab-separated lines, so a tab or line break in a field would split or end
// the line.
bool IsFieldText(const std::string& text) {
    return !text.empty() && text.find_first_of("\t\r\n") == std::string::npos;
}

// The tool's side of the users: messages to standard error, every
// question answered no, no documents.
class CToolHost : public IUserHost {
public:
    void ShowMessage(const std::string& text) override {
        std::string line = text;
        // Trailing line ends are stripped so that each message takes exactly one prefixed line.
        while (!line.empty() && line.back() == '\n')
            line.pop_back();
        std::cerr << "kvtool: users: " << line << "\n";
    }
    // With no one to answer, every question is declined, and the message shows that it was.
    bool AskYesNo(const std::string& text) override {
        ShowMessage(text + " (answered no)");
        return false;
    }
    // The flag is only recorded here; RunUsers checks it after activating a user.
    void Quit() override { quit = true; }
    // With no documents, every document lookup or creation returns null, and the save calls do
    // nothing.
    CFilingCabinetDoc* FindOpenDocument(const std::string&) override { return nullptr; }
    CFilingCabinetDoc* OpenHiddenDocument(const std::string&) override { return nullptr; }
    CFilingCabinetDoc* NewHiddenDocument() override { return nullptr; }
    void MakeFilingCabinet(CFilingCabinetDoc*, const std::string&) override {}
    void SaveAndClose(CFilingCabinetDoc*) override {}
    bool quit = false;
};

} // namespace

int RunPalmSetup(const CommandArgs& args) {
    const char* me = "palm-setup";
    std::vector<std::string> operands;
    std::multimap<std::string, std::string> options;
    std::string error;
    if (!ParseOptions(args.operands, operands, options, error))
        return Usage(me, error);
    if (operands.size() != 1)
        return Usage(me, "one folder DIR expected");
    for (const auto& [name, value] : options)
        if (name != "user" && name != "library" && name != "from")
            return Usage(me, "unknown option --" + name);
    std::string userLines;
    int position = 0;
    for (auto [it, end] = options.equal_range("user"); it != end; ++it) {
        std::vector<std::string> parts = SplitColons(it->second);
        // position counts every --user in order, and serves as the default id: the second user,
        // "bob::home", gets id 2.
        ++position;
        // A fourth part is allowed only as the word "profile".
        if (parts.size() > 4 || (parts.size() == 4 && parts[3] != "profile"))
            return Usage(me, "--user NAME[:ID[:FOLDER[:profile]]]: " + it->second);
        const std::string& name = parts[0];
        std::string id = parts.size() > 1 && !parts[1].empty() ? parts[1] : std::to_string(position);
        const std::string folder = parts.size() > 2 && !parts[2].empty() ? parts[2] : name;
        char* idEnd = nullptr;
        // idEnd must reach the end of the string, so "12x" is refused. A leading '-' is refused
        // because strtoull would accept "-1" and wrap it to a large value.
        const unsigned long long idValue = std::strtoull(id.c_str(), &idEnd, 10);
        if (!IsFieldText(name) || *idEnd != '\0' || id[0] == '-' || idValue > 0xFFFFFFFFull ||
            !IsFieldText(folder) || folder.find('/') != std::string::npos || folder == "." ||
            folder == "..")
            return Usage(me, "a user needs a name, a number from 0 to 4294967295 and a folder "
                             "name without '/': " +
                                 it->second);
        userLines += "user\t" + id + "\t" + name + "\t" + folder +
                 (parts.size() == 4 ? "\tprofile" : "") + "\n";
    }
    // A multimap with no --user entries leaves position at 0.
    if (position == 0)
        return Usage(me, "at least one --user is needed");
    // Both libraries are copied unless --library names one of them.
    std::vector<std::string> libraries = {kInstaideLibrary, kUserDataLibrary};
    if (auto it = options.find("library"); it != options.end() && it->second != "both") {
        if (it->second != kInstaideLibrary && it->second != kUserDataLibrary)
            return Usage(me, "--library is Instaide.so, UserData.so or both");
        libraries = {it->second};
    }
    std::string message;
    if (!MakeFolderPath(operands[0], message))
        return Fail(me, message);
    std::string dir;
    // The real path is used so that the users file and the setting record DIR as an absolute
    // folder.
    if (kv_gen::CFileSystem::Current().RealPath(operands[0].c_str(), dir) != 0)
        return Fail(me, operands[0] + ": no such folder");
    const std::string users = "# Users of the stand-in user libraries: made by kvtool "
                              "palm-setup.\nroot\t" +
                              dir + "\n" + userLines;
    auto from = options.find("from");
    const std::string source = WithSlash(from != options.end() ? from->second : KV_USERLIBS_DIR);
    try {
        // A library left from an earlier setup would still be found first.
        for (const char* name : {kInstaideLibrary, kUserDataLibrary}) {
            const std::string path = WithSlash(dir) + name;
            if (std::find(libraries.begin(), libraries.end(), name) == libraries.end() &&
                PathExists(path) && kv_gen::CFileSystem::Current().Unlink(path.c_str()) != 0)
                return Fail(me, path + ": cannot be removed");
        }
        // The libraries get mode 0755 and the users file 0644. A read or write failure is thrown
        // and caught below.
        for (const std::string& name : libraries)
            SaveWhole(WithSlash(dir) + name, ReadWhole(source + name), 0755);
        SaveWhole(WithSlash(dir) + "users.txt", users, 0644);
    } catch (kv_gen::CException* e) {
        // The thrown object is a pointer; owner takes charge of it, so it is freed on return.
        kv_gen::ExceptionPtr owner(e);
        std::string text = DescribeException(*e);
        // A file error names its file, so the message says which copy failed.
        if (auto* file = dynamic_cast<kv_gen::CFileException*>(e); file && file->GetFileName())
            text = std::string(file->GetFileName()) + ": " + text;
        return Fail(me, text);
    }
    kv_gen::CAppRegistry palm;
    palm.SetRegistryKey(kHotSyncCompany, kHotSyncApplication);
    // The setting is written only after every file is in place, so a failed copy never points it
    // at an unfinished DIR.
    if (!palm.OpenSection(kHotSyncSection) ||
        !palm.WriteString(kHotSyncValue, (WithSlash(dir) + "HotSync").c_str()))
        return Fail(me, std::string("the setting ") + kHotSyncValue + " cannot be written to " +
                            palm.GetSettingsFilePath().c_str());
    palm.CloseSection();
    const std::string done = "palm mode: " + std::to_string(position) + " users in " +
                             WithSlash(dir) + "users.txt, " + kHotSyncValue + " in " +
                             palm.GetSettingsFilePath().c_str() + "\n";
    // The summary counts each --user given.
    return WriteAll(args.out, done) == 0 ? kExitOk : kExitFailed;
}

int RunUsers(const CommandArgs& args) {
    const char* me = "users";
    std::vector<std::string> operands;
    std::multimap<std::string, std::string> options;
    std::string error;
    if (!ParseOptions(args.operands, operands, options, error))
        return Usage(me, error);
    if (!operands.empty())
        return Usage(me, "no operands expected: " + operands[0]);
    for (const auto& [name, value] : options)
        if (name != "desktop" && name != "activate")
            return Usage(me, "unknown option --" + name);
    std::string desktop;
    if (auto it = options.find("desktop"); it != options.end()) {
        desktop = it->second;
    } else {
        const char* home = std::getenv("HOME");
        // An empty HOME is treated the same as a missing one.
        if (home == nullptr || *home == '\0')
            return Usage(me, "HOME is not set: --desktop DIR is needed");
        desktop = std::string(home) + "/Documents";
    }

    CToolHost host;
    std::string loadError;
    // One library is tried, then the other. If neither loads, the last error is shown, and the
    // list is still loaded with no library.
    std::unique_ptr<CPalmLibrary> library(LoadPalmLibrary(kInstaideLibrary, loadError));
    if (!library)
        library.reset(LoadPalmLibrary(kUserDataLibrary, loadError));
    if (!library && !loadError.empty())
        host.ShowMessage(loadError);
    kv_gen::CAppRegistry registry;
    registry.SetRegistryKey("Orrin Vale", "Kelvora");
    // The same registry object saves the active user below and is then read back for the listing.
    CUserList list(host, registry, std::move(library));
    list.SetDesktopFolder(desktop);
    list.LoadUsers();

    std::string text;
    if (auto it = options.find("activate"); it != options.end()) {
        CUser* user = list.FindByName(it->second);
        // A profile can be listed but is never activated.
        if (user == nullptr || user->IsProfile())
            return Fail(me, it->second + (user == nullptr ? ": no such user"
                                                          : ": a user profile, never a working user"));
        // A host that asked to quit during activation counts as a failure even when SetCurrentUser
        // succeeds.
        if (!list.SetCurrentUser(user) || host.quit)
            return Fail(me, it->second + ": cannot be activated");
        list.SaveToRegistry();
        text = "activated " + user->GetName() + ": " + user->GetCategoryFilePath() + "\n";
        // The active user has already been saved, and the current user is cleared again before the
        // listing is built.
        list.SetCurrentUser(nullptr);
    }
    // The remembered user, read without activating anyone.
    std::string active;
    // The active name is read back from the registry, so the listing shows what was stored,
    // including a user activated just above.
    if (registry.OpenSection(kUsersSection)) {
        kv_gen::_String name;
        if (registry.ReadString(kActiveUserValue, name))
            active = name.c_str();
        registry.CloseSection();
    }
    std::string listing = std::string("mode: ") +
                          (list.IsPalmMode() ? std::string("palm (") +
                                                   list.GetLibrary()->GetFileName() + ")"
                                             : std::string("desktop")) +
                          "\n";
    // A user is marked active by matching its name against the stored name.
    for (const auto& user : list.GetUsers()) {
        listing += user->GetName() + "\t" + std::to_string(user->GetId()) + "\t" +
                   user->GetFolder() + (user->IsProfile() ? "\tprofile" : "") +
                   (user->GetName() == active ? "\tactive" : "") + "\n";
    }
    // The listing comes first, followed by any activation line, in a single write.
    return WriteAll(args.out, listing + text) == 0 ? kExitOk : kExitFailed;
}

} // namespace kvtool
