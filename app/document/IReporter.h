#pragma once

// Where the document models show their message boxes. The program installs
// one that shows a box; tests install one that records the texts. Without
// one installed, messages go to standard error.
class IReporter {
public:
    virtual ~IReporter() = default;
    virtual void ShowMessage(const char* text) = 0;

    // The reporter of models that were given none; never null.
    static IReporter& Default();
    // Installs `reporter` (null restores standard error) and returns the one
    // it replaces. The caller keeps ownership.
    static IReporter* SetDefault(IReporter* reporter);
};
