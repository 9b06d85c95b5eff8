/*
 * Tests the outline undo history: records are gathered into groups between BeginGroup and
 * EndGroup, StepBack moves the position back so groups become redoable, and the menu texts take
 * group names from a per-type string table. The tests cover merging of same-type groups, dropping
 * empty groups, discarding redo groups, trimming the oldest groups to the record limit, and the
 * counts of records handed to the destroyed callback.
 */
#include "UndoOutlineMan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts the records handed to the destroyed callback.
struct DestroyLog {
    int records = 0;
    // The context is the DestroyLog given to the CUndoOutlineMan constructor, so each destroyed
    // record adds one to its count.
    static void OnDestroyed(void* context, int, CUndoRecord*) {
        ++static_cast<DestroyLog*>(context)->records;
    }
};

void AddOneCheck(CUndoMan& undo) {
    undo.AddCheck(nullptr, true);
}

TEST(UndoOutlineManTest, OperationNamesComeFromTheStringTable) {
    struct Case {
        int type;
        const char* name; // null: no name
    };
    const Case cases[] = {
        {0, "Unknown"},       {1, "Paste"},
        {4, "Typing"},        {6, "Insert date"},
        {9, "Delete"},        {10, "Insert time"},
        {11, "Create node"},  {17, "Check/Uncheck node"},
        {23, nullptr},        {24, "Drag and Drop"},
        {25, nullptr},        {27, "Drag and Drop"},
        {7, "Drag And Drop"}, {33, "paste nodes"},
        {34, nullptr},        {-1, nullptr},
    };
    CUndoOutlineMan undo;
    for (const Case& c : cases) {
        // Starting from "stale" shows that GetName always overwrites the text: with the name when
        // it returns true, with an empty string when it returns false.
        kv_gen::_String text = "stale";
        EXPECT_EQ(undo.GetName(c.type, text), c.name != nullptr) << "type " << c.type;
        EXPECT_EQ(text, c.name != nullptr ? c.name : "") << "type " << c.type;
    }
    CUndoMan plain;
    kv_gen::_String text = "stale";
    // The base class has no string table, so a type the outline table names still gives false.
    EXPECT_FALSE(plain.GetName(4, text));
    EXPECT_EQ(text, "");
}

TEST(UndoOutlineManTest, TypingMergesIntoOneStepNamedInTheMenu) {
    CUndoOutlineMan undo;
    EXPECT_EQ(undo.GetUndoMenuText(), "&Undo\tCtrl+Z");
    for (int i = 0; i < 10; ++i) {
        // Each group has the same type with merge on, so it folds into the previous one: ten
        // records in one group.
        undo.BeginGroup(kOpTyping, true);
        undo.AddText(nullptr, true, {i, 0}, {i + 1, 0}, "x");
        undo.EndGroup();
    }
    ASSERT_EQ(undo.GroupCount(), 1);
    EXPECT_EQ(undo.GetGroup(0)->GetSize(), 10);
    EXPECT_EQ(undo.GetUndoMenuText(), "&Undo Typing\tCtrl+Z");
    EXPECT_EQ(undo.GetRedoMenuText(), "&Redo\tCtrl+Y");
    // Another type, or merge off, starts a new step.
    undo.BeginGroup(kOpBackspace, true);
    AddOneCheck(undo);
    undo.EndGroup();
    undo.BeginGroup(kOpBackspace, false);
    AddOneCheck(undo);
    undo.EndGroup();
    EXPECT_EQ(undo.GroupCount(), 3);
    // Stepping back over the last Backspace group makes it the redo step, whose name the redo text
    // shows.
    undo.StepBack();
    EXPECT_EQ(undo.GetRedoMenuText(), "&Redo Backspace\tCtrl+Y");
}

TEST(UndoOutlineManTest, UnnamedTypeShowsAnEmptyName) {
    CUndoOutlineMan undo;
    undo.BeginGroup(kOpDuplicate, false);
    AddOneCheck(undo);
    undo.EndGroup();
    EXPECT_EQ(undo.GetUndoMenuText(), "&Undo \tCtrl+Z");
}

TEST(UndoOutlineManTest, EmptyGroupLeavesNoTrace) {
    CUndoOutlineMan undo;
    undo.BeginGroup(kOpCheck, false);
    AddOneCheck(undo);
    undo.EndGroup();
    undo.BeginGroup(kOpMoveUp, false);
    EXPECT_TRUE(undo.IsNewGroupPending());
    // No record was added since BeginGroup, so EndGroup drops the pending group.
    undo.EndGroup();
    EXPECT_EQ(undo.GroupCount(), 1);
    EXPECT_EQ(undo.GetPosition(), 1);
    EXPECT_EQ(undo.GetUndoGroup()->GetType(), kOpCheck);
    EXPECT_FALSE(undo.CanRedo());
}

TEST(UndoOutlineManTest, NewChangeDiscardsTheRedoSide) {
    DestroyLog log;
    CUndoOutlineMan undo(&DestroyLog::OnDestroyed, &log);
    for (int g = 0; g < 3; ++g) {
        undo.BeginGroup(kOpCheck, false);
        for (int r = 0; r <= g; ++r)
            AddOneCheck(undo);
        undo.EndGroup();
    }
    EXPECT_EQ(undo.GetRecordCount(), 6);
    undo.StepBack();
    undo.StepBack();
    EXPECT_TRUE(undo.CanRedo());
    undo.BeginGroup(kOpMoveDown, false);
    // After two StepBacks the position is 1, and BeginGroup alone destroys the groups past it, 2 +
    // 3 = 5 records, before any record is added.
    EXPECT_EQ(log.records, 5); // the groups of 2 and 3 records
    AddOneCheck(undo);
    undo.EndGroup();
    EXPECT_EQ(undo.GroupCount(), 2);
    EXPECT_EQ(undo.GetRecordCount(), 2);
    EXPECT_FALSE(undo.CanRedo());
    // Clear destroys the two remaining records, bringing the log to 7.
    undo.Clear();
    EXPECT_EQ(log.records, 7);
    EXPECT_EQ(undo.GetRecordCount(), 0);
    EXPECT_FALSE(undo.CanUndo());
}

TEST(UndoOutlineManTest, BeginningAGroupTrimsTheOldestToTheLimit) {
    DestroyLog log;
    CUndoOutlineMan undo(&DestroyLog::OnDestroyed, &log);
    // One group larger than the limit is kept until the next group begins.
    undo.BeginGroup(kOpPaste, false);
    for (int i = 0; i < 1500; ++i)
        AddOneCheck(undo);
    undo.EndGroup();
    EXPECT_EQ(undo.GetRecordCount(), 1500);
    // Trimming runs when a group begins, so all 1500 records go here.
    undo.BeginGroup(kOpCheck, false);
    EXPECT_EQ(undo.GroupCount(), 1); // the big one went, the new one is open
    EXPECT_EQ(log.records, 1500);
    undo.EndGroup();
    // Groups of 3: at each begin the history holds fewer than 1024 + 3.
    for (int g = 0; g < 1000; ++g) {
        undo.BeginGroup(kOpCheck, false);
        EXPECT_LT(undo.GetRecordCount(), 1024);
        for (int r = 0; r < 3; ++r)
            AddOneCheck(undo);
        undo.EndGroup();
    }
    // The count is below 1024 at each begin, so the last three records leave it at most 1026, and
    // a multiple of 3.
    EXPECT_GE(undo.GetRecordCount(), 1022);
    EXPECT_EQ(undo.GetRecordCount(), undo.GroupCount() * 3);
    EXPECT_EQ(undo.GetPosition(), undo.GroupCount());
}

TEST(UndoOutlineManTest, RecordOutsideAGroupBecomesAnUnknownStep) {
    CUndoOutlineMan undo;
    // With no group open, AddCheck makes a step of its own that is already closed.
    AddOneCheck(undo);
    ASSERT_EQ(undo.GroupCount(), 1);
    EXPECT_EQ(undo.GetUndoGroup()->GetType(), kOpUnknown);
    EXPECT_FALSE(undo.IsInGroup());
    EXPECT_EQ(undo.GetUndoMenuText(), "&Undo Unknown\tCtrl+Z");
}

} // namespace
