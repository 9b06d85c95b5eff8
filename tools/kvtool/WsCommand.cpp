/*
 * Implements `kvtool ws`. ParseLine splits the words into folder options, a sub-command, its
 * options and its operands, checking them against a table of options per sub-command and a range
 * of operand counts. RunWs then checks the folders, builds a CRootList over them and rescans it.
 * It sends `list` to RunList and every other sub-command to RunChange, whose exceptions it turns
 * into messages. Titles and categories pass between UTF-8 on the command line and Windows-1252 in
 * the files through ToStored and Cp1252ToUtf8. Usage errors exit with kExitUsage and failed
 * operations with kExitFailed.
 */
#include "WsCommand.h"

#include "ToolIo.h"

#include "OutlineFileOps.h"
#include "RootList.h"
#include "WorkspacePath.h"

#include "kv_fileio/CodePage.h"
#include "kv_fileio/UnfiledCategory.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace kvtool {

const char* const kWsFoldersHelp =
    "--desktop DIR [--handheld DIR] [--conflicts DIR] [--archive DIR]\n"
    "      DIR of Desktop Outlines (.kvo) and Desktop Templates (.kvt); with\n"
    "      --handheld, the user's folder of Handheld Outlines and Templates, and\n"
    "      Conflicts (default: its Conflicts folder). Archived outlines go to\n"
    "      --archive (default: the user's Archive folder, or the desktop's).";
const char* const kWsSubcommandHelp =
    "one of\n"
    "      list [--sort title|file|category] [--category NAME]\n"
    "          one line per outline: section, title, file name, category, and\n"
    "          a mark for a read-only or unreadable file\n"
    "      move FILE SECTION            copy FILE SECTION [--category NAME]\n"
    "      dup FILE [TITLE]             rename FILE TITLE\n"
    "      delete FILE [--archive]      recategorize OLD NEW\n"
    "      SECTION is a number or name: 2 \"Desktop Outlines\", 3 \"Desktop\n"
    "      Templates\", 4 \"Handheld Outlines\", 5 \"Handheld Templates\".";

namespace {

// Prints the message and the short synopsis, then returns kExitUsage so a caller can simply
// `return Usage(...)`.
int Usage(const std::string& message) {
    std::cerr << "kvtool: ws: " << message
              << "\n\nUsage: kvtool ws --desktop DIR [--handheld DIR] [--conflicts DIR] "
                 "[--archive DIR] SUBCOMMAND\n"
                 "  list [--sort title|file|category] [--category NAME] | move FILE SECTION |\n"
                 "  copy FILE SECTION [--category NAME] | dup FILE [TITLE] | rename FILE TITLE |\n"
                 "  delete FILE [--archive] | recategorize OLD NEW\n"
                 "kvtool ws --help tells more.\n";
    return kExitUsage;
}

// The counterpart of Usage for an operation that could not be done: prints one line and returns
// kExitFailed.
int Fail(const std::string& message) {
    std::cerr << "kvtool: ws: " << message << "\n";
    return kExitFailed;
}

// Titles and categories are Windows-1252 inside the files, UTF-8 outside.
std::optional<std::string> ToStored(const std::string& utf8, const char* what) {
    // Any character Windows-1252 cannot hold rejects the whole string; nothing is stored with a
    // substitute. The message is printed here, so a caller seeing nullopt only returns
    // kExitFailed.
    size_t unmappable = 0;
    std::string stored = kv_gen::Utf8ToCp1252(utf8, &unmappable);
    if (unmappable > 0) {
        Fail(std::string(what) + ": characters that Windows-1252 cannot hold");
        return std::nullopt;
    }
    return stored;
}

// "2", "desktop outlines", "Desktop-Outlines" ...; 0 when none.
int ParseSection(const std::string& text) {
    // A single digit from 2 to 6 is taken as the id itself, without comparing any titles.
    if (text.size() == 1 && text[0] >= '2' && text[0] <= '6')
        return text[0] - '0';
    // Hyphens and underscores become spaces and letters become lower case. For example,
    // "Desktop-Outlines" folds to "desktop outlines" and matches the lower-cased SectionTitle;
    // other differences in spacing do not match.
    std::string folded;
    for (char c : text)
        folded += (c == '-' || c == '_')
                      ? ' '
                      : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Every id from kDesktopOutlines through kConflicts is tried. The result 0 means no match,
    // which RunTransfer reports as an unknown section.
    for (int id = kDesktopOutlines; id <= kConflicts; ++id) {
        std::string title = SectionTitle(id);
        std::transform(title.begin(), title.end(), title.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (folded == title)
            return id;
    }
    return 0;
}

// The parsed command line; options holds only the sub-command's options, never the folder options.
struct TWsLine {
    TRootFolders folders;
    std::string command;
    std::vector<std::string> operands;
    std::map<std::string, std::string> options; // name -> value ("" for a switch)
};

// The options each sub-command takes: name -> takes a value.
const std::map<std::string, std::map<std::string, bool>>& SubcommandOptions() {
    // Also the list of known sub-commands, since ParseLine rejects any name missing here. false
    // marks a switch, so `--archive=x` is refused.
    static const std::map<std::string, std::map<std::string, bool>> table = {
        {"list", {{"sort", true}, {"category", true}}},
        {"move", {}},
        {"copy", {{"category", true}}},
        {"dup", {}},
        {"rename", {}},
        {"delete", {{"archive", false}}},
        {"recategorize", {}},
    };
    return table;
}

// Operand counts of each sub-command: least, most.
std::pair<size_t, size_t> OperandCounts(const std::string& command) {
    // Anything not named here takes exactly two operands: move, copy, rename and recategorize. For
    // example, dup takes FILE and an optional TITLE, so it accepts 1 or 2.
    if (command == "list")
        return {0, 0};
    if (command == "dup")
        return {1, 2};
    if (command == "delete")
        return {1, 1};
    return {2, 2};
}

// Empty on success, else the usage error.
std::string ParseLine(const std::vector<std::string>& words, TWsLine& line) {
    // Parses in two phases: folder options up to the sub-command, then the sub-command's own
    // options and operands in any order.
    size_t i = 0;
    bool optionsEnded = false;
    // Folder options come before the sub-command.
    for (; i < words.size() && words[i].starts_with("--"); ++i) {
        std::string name = words[i].substr(2);
        std::string value;
        if (name.empty()) {
            ++i;
            break;
        }
        if (size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        } else if (i + 1 < words.size()) {
            // The next word is taken as the folder even when it starts with "--".
            value = words[++i];
        } else {
            return "--" + name + " needs a folder";
        }
        if (name == "desktop")
            line.folders.desktop = value;
        else if (name == "handheld")
            line.folders.user = value;
        else if (name == "conflicts")
            line.folders.conflicts = value;
        else if (name == "archive")
            line.folders.archive = value;
        else
            return "unknown option '--" + name + "'";
        // This also catches `--desktop=`, whose empty value came from the '=' form.
        if (value.empty())
            return "--" + name + " needs a folder";
    }
    // These checks run only after all folder options are read, so the options may come in any
    // order.
    if (line.folders.desktop.empty())
        return "--desktop DIR is required";
    if (!line.folders.conflicts.empty() && line.folders.user.empty())
        return "--conflicts needs --handheld";
    if (i >= words.size())
        return "no sub-command given";
    // The first word that is not a folder option becomes the sub-command.
    line.command = words[i++];
    auto known = SubcommandOptions().find(line.command);
    if (known == SubcommandOptions().end())
        return "unknown sub-command '" + line.command + "'";
    for (; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (optionsEnded || !word.starts_with("--")) {
            line.operands.push_back(word);
            continue;
        }
        // After "--", every later word is an operand, so a file named "--x" can be given.
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = word.substr(2);
        std::optional<std::string> value;
        if (size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        auto option = known->second.find(name);
        if (option == known->second.end())
            return "unknown option '--" + name + "' for " + line.command;
        // A switch with a value is refused. A valued option without '=' takes the next word,
        // whatever it looks like.
        if (!option->second && value)
            return "--" + name + " takes no value";
        if (option->second && !value) {
            if (i + 1 >= words.size())
                return "--" + name + " needs a value";
            value = words[++i];
        }
        // A repeated option keeps its last value; a switch is stored as "".
        line.options[name] = value.value_or("");
    }
    // Counts are checked only after every word is read. For example, `dup a b c` has 3 operands
    // against a most of 2.
    auto [least, most] = OperandCounts(line.command);
    if (line.operands.size() < least || line.operands.size() > most)
        return line.command + ": wrong number of operands";
    // --sort is checked here, so RunList only needs to fall back to title when it is absent.
    if (auto sort = line.options.find("sort"); sort != line.options.end() &&
                                               sort->second != "title" && sort->second != "file" &&
                                               sort->second != "category")
        return "--sort takes title, file or category";
    return {};
}

// False on any stat failure. stat follows symbolic links, so a link to a folder counts as a
// folder.
bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Sorts each section in place by the chosen key, builds the whole text, and writes it once. Each
// line is section, title, file name and category, separated by tabs.
int RunList(const TWsLine& line, CRootList& roots, int out) {
    std::optional<std::string> category;
    if (auto it = line.options.find("category"); it != line.options.end()) {
        category = ToStored(it->second, "--category");
        if (!category)
            return kExitFailed;
    }
    const std::string sort = line.options.contains("sort") ? line.options.at("sort") : "title";
    std::string text;
    for (const auto& section : roots.GetSections()) {
        if (sort == "file")
            section->SortByFileName();
        else if (sort == "category")
            section->SortByCategory();
        else
            section->SortByTitle();
        for (size_t i = 0; i < section->GetSize(); ++i) {
            const CTreeData& entry = section->GetAt(i);
            // With --category, unreadable entries are dropped, because the match is made only on
            // readable ones against the stored Windows-1252 bytes.
            if (category && (!entry.IsReadable() || entry.m_category != *category))
                continue;
            text += section->m_title + "\t" + kv_gen::Cp1252ToUtf8(entry.m_title) + "\t" +
                    NameOf(entry.m_path) + "\t" + kv_gen::Cp1252ToUtf8(entry.m_category);
            // An unreadable mark takes precedence, so a file gets at most one mark.
            if (!entry.IsReadable())
                text += "\t[unreadable: " + entry.m_problem + "]";
            else if (entry.IsReadOnly())
                text += "\t[read-only]";
            text += "\n";
        }
    }
    // WriteAll returns a nonzero error number on failure, which strerror turns into text.
    if (int error = WriteAll(out, text))
        return Fail(std::string("standard output: ") + std::strerror(error));
    return kExitOk;
}

// The section of an outline named on the command line, or null after a
// message.
const CFileTreeRoot* SourceSection(CRootList& roots, const std::string& path) {
    // The path must name an existing regular file; SectionOf then decides its section. Both
    // failures print here, so callers only return kExitFailed.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        Fail(path + ": no such outline file");
        return nullptr;
    }
    const CFileTreeRoot* section = roots.SectionOf(path);
    if (section == nullptr)
        Fail(path + ": not in any section (the folders given and the extensions .kvo, .kvt)");
    return section;
}

// On failure the message is whatever the root list recorded last. On success the result path, if
// any, is printed on its own line.
int Done(bool ok, CRootList& roots, int out, const std::string& result) {
    if (!ok)
        return Fail(roots.GetLastMessage());
    if (!result.empty()) {
        if (int error = WriteAll(out, result + "\n"))
            return Fail(std::string("standard output: ") + std::strerror(error));
    }
    return kExitOk;
}

// Checks run in order: the section name (a usage error), the source file, whether the target
// section exists (handheld sections need --handheld), then Conflicts.
int RunTransfer(const TWsLine& line, CRootList& roots, int out) {
    const std::string& src = line.operands[0];
    const int target = ParseSection(line.operands[1]);
    if (target == 0)
        return Usage("unknown section '" + line.operands[1] + "'");
    const CFileTreeRoot* from = SourceSection(roots, src);
    if (from == nullptr)
        return kExitFailed;
    if (roots.FindSection(target) == nullptr)
        return Fail(std::string(SectionTitle(target)) + " needs --handheld");
    if (target == kConflicts)
        return Fail("outlines cannot be put into Conflicts; the handheld's sync fills it");
    const bool copy = line.command == "copy";
    // A copy within the same section is allowed; a move there is not.
    if (from->m_sectionId == target && !copy)
        return Fail(src + ": already in " + SectionTitle(target));
    // What the list's commands and drags write: a template copied into an
    // outline section takes the category asked for (unfiled by default), a
    // copy made a handheld template none.
    std::optional<std::string> category;
    const bool fromTemplates =
        from->m_sectionId == kDesktopTemplates || from->m_sectionId == kHandheldTemplates;
    // A copy into Handheld Templates gets an empty category, whatever --category says.
    if (copy && target == kHandheldTemplates) {
        category = std::string();
    } else if (copy && fromTemplates &&
               (target == kDesktopOutlines || target == kHandheldOutlines)) {
        auto given = line.options.find("category");
        // ToStored can fail here, which leaves category empty and ends the command.
        category = given != line.options.end() ? ToStored(given->second, "--category")
                                               : std::string(kv_gen::getUnfiledCategoryName());
        if (!category)
            return kExitFailed;
    } else if (line.options.contains("category")) {
        return Usage("--category applies to a template copied into an outline section");
    }
    // An outline moved to the handheld brings its category into the user's
    // list, unless the list is full.
    std::unique_ptr<kv_gen::CCategoryDB> categories;
    bool categoryAdded = false;
    const std::string categoryFile = roots.GetUserFolder() + kCategoryFileName;
    // The entry is looked up by its section folder plus file name. When it is not found, no
    // category is admitted.
    const CTreeData* entry = from->Find(from->GetFolder() + NameOf(src));
    // Only a move into Handheld Outlines of a readable entry with a category, when the user's
    // category file exists. The file is opened exclusively and read before admission.
    if (!copy && target == kHandheldOutlines && entry != nullptr && entry->IsReadable() &&
        !entry->m_category.empty() && PathExists(categoryFile)) {
        categories = std::make_unique<kv_gen::CCategoryDB>();
        categories->Open(categoryFile.c_str(),
                         kv_gen::CFile::kModeReadWrite | kv_gen::CFile::kShareExclusive);
        categories->ReadRows();
        // Counting before and after tells whether admission added a row, which decides whether the
        // file must be rewritten.
        const uint32_t before = categories->GetCategoryCount();
        if (!roots.AdmitHandheldCategory(*categories, entry->m_category, nullptr))
            return Fail(roots.GetLastMessage());
        categoryAdded = categories->GetCategoryCount() != before;
    }
    std::string dst;
    const bool ok =
        roots.TransferToSection(src, target, copy, category ? category->c_str() : nullptr, dst);
    // The category file is rewritten only after the transfer succeeded, so a failed transfer
    // leaves its rows unchanged on disk.
    if (ok && categoryAdded) {
        categories->WriteRows();
        categories->Close();
    }
    return Done(ok, roots, out, dst);
}

int RunChange(const TWsLine& line, CRootList& roots, int out) {
    if (line.command == "move" || line.command == "copy")
        return RunTransfer(line, roots, out);
    // Recategorizing works on the files themselves. Each skipped path is reported, and any skip
    // makes the exit code kExitFailed.
    if (line.command == "recategorize") {
        auto from = ToStored(line.operands[0], "OLD");
        auto to = ToStored(line.operands[1], "NEW");
        if (!from || !to)
            return kExitFailed;
        std::vector<std::string> skipped = roots.UpdateCategoryInFiles(from->c_str(), to->c_str());
        for (const std::string& path : skipped)
            std::cerr << "kvtool: ws: " << path
                      << ": not changed (in use, read-only or not an outline)\n";
        return skipped.empty() ? kExitOk : kExitFailed;
    }
    // The remaining sub-commands all need a source file inside a section.
    const std::string& src = line.operands[0];
    const CFileTreeRoot* section = SourceSection(roots, src);
    if (section == nullptr)
        return kExitFailed;
    if (line.command == "delete") {
        std::string archived;
        // With --archive the outline is archived, and the path it went to is printed.
        const bool ok = roots.DeleteOutline(src, line.options.contains("archive"), archived);
        return Done(ok, roots, out, archived);
    }
    if (line.command == "rename") {
        auto title = ToStored(line.operands[1], "TITLE");
        if (!title)
            return kExitFailed;
        std::string renamed;
        const bool ok = roots.RenameOutline(src, *title, renamed);
        return Done(ok, roots, out, renamed);
    }
    // dup: the copy's title is the name given, by default the file's own
    // name, as the name dialog proposes it.
    auto title = ToStored(line.operands.size() > 1 ? line.operands[1] : TitleOf(src), "TITLE");
    if (!title)
        return kExitFailed;
    // The title is validated in its stored Windows-1252 form.
    if (!ValidateTitle(*title))
        return Fail("Please enter a valid file name");
    // MakeTargetPath takes a UTF-8 title, so the stored title is converted back. An empty result
    // means this section's files cannot be duplicated.
    const std::string dst = roots.MakeTargetPath(section->GetFolder(), kv_gen::Cp1252ToUtf8(*title),
                                                 section->m_sectionId);
    if (dst.empty())
        return Fail(src + ": files of " + section->m_title + " cannot be duplicated");
    return Done(roots.DuplicateOutline(src, dst, title->c_str()), roots, out, dst);
}

} // namespace

// Runs the steps in order: parse, check the folders, initialize and rescan the root list, then
// dispatch.
int RunWs(const CommandArgs& args) {
    TWsLine line;
    if (std::string error = ParseLine(args.operands, line); !error.empty())
        return Usage(error);
    // Only the desktop and handheld folders must exist now; the conflicts and archive folders are
    // not checked here.
    for (const std::string* folder : {&line.folders.desktop, &line.folders.user})
        if (!folder->empty() && !IsFolder(*folder))
            return Fail(*folder + ": no such folder");
    CRootList roots;
    // A listing changes nothing on disk, not even a missing folder.
    roots.Init(line.folders, line.command != "list");
    roots.Rescan();
    if (line.command == "list")
        return RunList(line, roots, args.out);
    // Only the changing sub-commands are guarded. The library throws exceptions by pointer, and
    // owner takes ownership of each one; a file exception's file name is put in front of the
    // message.
    try {
        return RunChange(line, roots, args.out);
    } catch (kv_gen::CException* e) {
        kv_gen::ExceptionPtr owner(e);
        std::string message = DescribeException(*e);
        if (auto* file = dynamic_cast<kv_gen::CFileException*>(e); file && file->GetFileName())
            message = std::string(file->GetFileName()) + ": " + message;
        return Fail(message);
    }
}

} // namespace kvtool
