// A program that dies in the middle of a hand-over: it answers the
// conduit's request, then is killed while it saves. It prints "listening"
// once the conduit can find it.
#include "HandOver.h"

#include "kv_fileio/OneAppInstance.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

namespace {
class DyingHost final : public IHandOverHost {
public:
    bool IsInNestedLoop() const override { return false; }
    void PrepareForHandOver() override {}
    bool SaveAllModifiedSilently() override {
        std::raise(SIGKILL);
        return false;
    }
    void CloseAllDocuments() override {}
    void ReleaseUser() override {}
    bool ActivateUser(std::string&) override { return true; }
    void RestoreOpenFiles() override {}
    void RestartAutoSave() override {}
    void SetBarsEnabled(bool) override {}
    void ShowSyncDialog(bool) override {}
    void PopUp() override {}
    void OpenCommandLine(const std::string&) override {}
};
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    kv_gen::COneAppInstance instance;
    if (instance.InitInstance(nullptr) != 1)
        return 2;
    DyingHost host;
    CHandOver handOver(host);
    if (!handOver.Listen())
        return 3;
    std::printf("listening\n");
    std::fflush(stdout);
    return app.exec();
}
