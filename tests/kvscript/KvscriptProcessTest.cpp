// kvscript as the shell runs it: the example that prints an outline as
// kvtool export-text does, exit codes, messages and the time limit. Every
// run has an outer time limit, so that a hang fails instead of stalling.
#include "TempDir.h"
#include "ToolFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

struct ToolRun {
    int exit = -1; // 128 + n when killed by signal n (137 for the outer limit)
    std::string out;
    std::string err;
};

class KvscriptProcessTest : public testing::Test {
protected:
    // Runs `sh -c "cd DIR && <tool> <args>"`; args may carry redirections.
    ToolRun Run(const std::string& tool, const std::string& args) {
        std::string script = "cd '" + m_dir.Path() + "' && { timeout -s KILL 60 " + tool + " " +
                             args + "; } >stdout.txt 2>stderr.txt";
        int status = std::system(script.c_str());
        ToolRun run;
        run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.out = m_dir.Get("stdout.txt");
        run.err = m_dir.Get("stderr.txt");
        return run;
    }
    ToolRun Script(const std::string& args) { return Run(KVSCRIPT_PATH, args); }
    ToolRun Tool(const std::string& args) { return Run(KVTOOL_PATH, args); }

    kv_test::TempDir m_dir;
};

// The tree example prints generated outlines byte for byte as export-text.
TEST_F(KvscriptProcessTest, TreeExamplePrintsWhatExportTextPrints) {
    for (const char* gen : {"1 a.kvo --seed 1", "700 b.kvo --seed 2", "3000 c.kvo --seed 77"}) {
        ASSERT_EQ(Tool(std::string("gen ") + gen).exit, 0);
        const std::string file = std::string(gen).substr(std::string(gen).find(' ') + 1, 5);
        ToolRun expected = Tool("export-text " + file);
        ASSERT_EQ(expected.exit, 0);
        ToolRun got = Script(std::string(KVSCRIPT_EXAMPLES) + "/export-text.js " + file);
        EXPECT_EQ(got.exit, 0) << got.err;
        EXPECT_EQ(got.out, expected.out) << gen;
        EXPECT_EQ(got.err, "");
    }
}

// The first example a new user tries, and the other examples.
TEST_F(KvscriptProcessTest, ExamplesRun) {
    ASSERT_EQ(Tool("gen 500 x.kvo --seed 4").exit, 0);
    ToolRun text = Tool("export-text x.kvo");
    size_t topLevel = 0;
    for (size_t at = 0; at < text.out.size(); at = text.out.find('\n', at) + 1)
        if (text.out[at] != '\t' && text.out.compare(at, 2, "+ ") != 0 &&
            text.out.compare(at, 2, "| ") != 0)
            ++topLevel;
    ToolRun count = Script("-e 'Host.echo(Doc.getChildren().Count)' x.kvo");
    EXPECT_EQ(count.exit, 0) << count.err;
    EXPECT_EQ(count.out, std::to_string(topLevel) + "\n");
    ToolRun walk = Script(std::string(KVSCRIPT_EXAMPLES) + "/count-items.js x.kvo");
    EXPECT_EQ(walk.exit, 0) << walk.err;
    EXPECT_EQ(walk.out.substr(0, 10), "500 items,");
    EXPECT_EQ(Script(std::string(KVSCRIPT_EXAMPLES) + "/checked-items.js x.kvo").exit, 0);
}

TEST_F(KvscriptProcessTest, ExitCodesAndMessages) {
    m_dir.Put("old.kvo", kvtool_test::OldLayoutOutline({"First", "Second"}));
    m_dir.Put("args.js", "Host.echo(Host.args.join(','))\n");
    const struct {
        const char* args;
        int exit;
        const char* out;
        const char* err; // found in standard error
    } cases[] = {
        {"", 2, "", "a script is needed"},
        {"--bogus old.kvo", 2, "", "unknown option --bogus"},
        {"-e", 2, "", "-e needs a script text"},
        {"--timeout x -e 1", 2, "", "--timeout wants seconds"},
        {"--timeout -1 -e 1", 2, "", "--timeout wants seconds"},
        {"--help", 0, "usage: kvscript", ""},
        {"-e 'Host.echo(1)' -e 'nope' -e 'Host.echo(3)'", 1, "1\n",
         "ReferenceError\n[Line: 1] nope is not defined\nnope\n"},
        {"-e 'Doc.getChildren().Item(0)' old.kvo", 1, "",
         "Error\n[Line: 1] The parameter is incorrect.\n"},
        {"-e 'Host.createObject(\"Kv_x.Nothing\")'", 1, "", "Class not registered: Kv_x.Nothing"},
        {"-e 1 missing.kvo", 1, "", "kvscript: missing.kvo: "},
        {"missing.js old.kvo", 1, "", "kvscript: missing.js: "},
        {"-e 1 .", 1, "", "kvscript: .: is a folder"},
        {"args.js old.kvo a 'b c'", 0, "a,b c\n", ""},
        {"-e 'Host.echo(Host.args.length)' -- old.kvo --x", 0, "1\n", ""},
        {"- old.kvo < args.js", 0, "\n", ""},
        {"-e 'var d = Host.createObject(\"Kv_x.OutlDoc\"); Host.echo(d.loadFile(\"old.kvo\"))'", 0,
         "1\n", ""},
        {"-e 'Host.echo(Doc.getChildren().Item(2).text)' old.kvo >/dev/full", 1, "",
         "No space left on device"},
    };
    for (const auto& c : cases) {
        ToolRun run = Script(c.args);
        EXPECT_EQ(run.exit, c.exit) << c.args << "\n" << run.err;
        if (std::string(c.args) == "--help")
            EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << c.args;
        else
            EXPECT_EQ(run.out, c.out) << c.args;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.args << "\n" << run.err;
    }
    // Reading never rewrote the old-layout file.
    EXPECT_EQ(m_dir.Get("old.kvo"), kvtool_test::OldLayoutOutline({"First", "Second"}));
}

// An endless script is stopped at the time limit with a script error.
TEST_F(KvscriptProcessTest, TimeoutStopsEndlessScripts) {
    const auto start = std::chrono::steady_clock::now();
    ToolRun run = Script("--timeout 0.5 -e 'Host.echo(1)' -e 'while(1){}'");
    EXPECT_EQ(run.exit, 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(run.out, "1\n");
    EXPECT_EQ(run.err,
              "Script timeout\n[Line: 0] The script ran longer than 0.5 s and was stopped.\n\n");
}

} // namespace
