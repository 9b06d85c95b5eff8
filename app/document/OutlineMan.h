#pragma once

#include "IReporter.h"
#include "OutlineWalker.h"
#include "UndoOutlineMan.h"

#include "kv_fileio/MemBlock.h"
#include "kv_fileio/OutlineDB.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// Notification codes of COutlineMan. The argument is the node, except for
// kNotifyLevelMarkGrew, whose argument is the level (0..9).
enum OutlineNotify : int {
    kNotifyRemoving = 1,       // about to be taken out of the tree
    kNotifyTextDeleted = 2,    // a range of the text was deleted
    kNotifyTextInserted = 3,   // text was inserted (also when empty)
    kNotifyNoteChanged = 4,    // the note changed length
    kNotifyDrawingChanged = 5, // gained or lost its drawing
    kNotifyInserted = 6,       // put into the tree (also by undo)
    kNotifyLevelMarkGrew = 7,  // the widest ordinal of a level grew
    kNotifyCheckChanging = 8,  // the check mark is about to change
};

// One open outline: the outline database, the item tree built from its
// records, and the undo history of the edits. The manager owns the database,
// the history and every linked node; a node taken out of the tree by a
// deletion belongs to the undo record that can restore it.
class COutlineMan {
public:
    using NotifyFn = void (*)(void* context, int code, uintptr_t argument);

    // The widest ordinal seen at a level and the parent of the item that set
    // it (null for the top level).
    struct TLevelMark {
        CTreeNode* parent = nullptr;
        int32_t widest = 0;
    };

    // Empty: no database, no history, nothing in the tree.
    COutlineMan();
    virtual ~COutlineMan();
    COutlineMan(const COutlineMan&) = delete;
    COutlineMan& operator=(const COutlineMan&) = delete;

    // Called with 0 after a successful open or save and with 1 after every
    // change and every undo or redo. Nothing here; the document overrides it.
    virtual void SetModified(int modified);

    // A new, unsaved outline with the default headers and the outline font
    // of the preferences; with `appendEmptyItem` one empty item.
    void Create(bool appendEmptyItem);
    // Loads the file and builds the tree. On failure reports the error, and
    // leaves the manager empty (no database) and returns false.
    bool Open(const char* path);
    // Writes the outline to `path` with its change marks. The file is
    // replaced whole or not at all: on failure the error is reported, the old
    // file stays byte for byte, and false is returned. An opened outline in
    // which nothing changed keeps the file's access and modification times.
    // An opened outline whose file another program replaced or rewrote
    // since it was read here (or last saved) is not saved over: the message
    // says so, and a save under another name (isNew 1) or a reload works.
    bool Save(const char* path);
    // Destroys the database, the history (freeing deleted nodes) and the tree.
    void Close();
    // Back to one empty item with an empty history; the database keeps its
    // headers, its records are destroyed and its deleted-id list emptied.
    void DeleteAll();
    // A new last top-level item bound to a new record (whose fields are not
    // read); null when no record can be made.
    CTreeNode* AppendEmptyItem();

    // The tree from the database's records; see OutlineMan.cpp. Reports and
    // returns false on a failure.
    bool BuildTree();
    // Every node, in pre-order, stores its item into its record, and the
    // record set becomes those records in that order.
    void FlattenToRecords();
    // Marks each record new, changed (per field) and sort-changed against the
    // file open in the database; true when anything changed.
    bool MarkRecordChanges();

    // Shared-header numbering.
    kv_gen::_String GetCategoryName() const;
    kv_gen::CSharedHeader::Numbering GetNumbering() const;
    void SetNumbering(const kv_gen::CSharedHeader::Numbering& numbering);
    void SetNumberingDivider(char divider);
    // The divider character: the high byte of the stored value (0: none).
    char GetNumberingDivider() const;
    // Sets every byte above 6 to 0; false when any was changed.
    static bool ValidateNumbering(kv_gen::CSharedHeader::Numbering& numbering);
    // Every child of the node (of the root for null) is checked; true when
    // there is no child.
    bool AllChildrenChecked(const CTreeNode* node) const;

    // Item operations. Each records what it changes in the open undo group.
    // The new node, or null when no record could be made. With null the new
    // item goes to the end of the top level.
    CTreeNode* CreateItem(CTreeNode* current);
    // The item and its descendants, children before their parents.
    void DeleteItem(CTreeNode* item);
    void ToggleCheck(CTreeNode* item);
    bool CanMoveUp(CTreeNode* item) const;
    bool CanMoveDown(CTreeNode* item) const;
    bool CanIndent(CTreeNode* item) const;
    bool CanOutdent(CTreeNode* item) const;
    // The item's new previous visible sibling; null (nothing moved) when the
    // item cannot move up.
    CTreeNode* MoveUp(CTreeNode* item);
    void MoveDown(CTreeNode* item);
    void Indent(CTreeNode* item);
    void Outdent(CTreeNode* item);
    void ExpandAncestors(CTreeNode* item);
    // Inserts `text` at `pos`; `ok` tells success. Returns the position after
    // the text (the position itself for an empty text, which changes nothing).
    TextPos InsertText(CTreeNode* item, TextPos pos, std::string_view text, bool& ok);
    // Deletes between the positions (in either order).
    bool DeleteText(CTreeNode* item, TextPos from, TextPos to);
    // The text between two positions.
    kv_gen::_String GetTextRange(CTreeNode* item, TextPos from, TextPos to) const;

    // The highest level the item can take while its deepest descendant stays
    // at 9 or below.
    int MaxLevelFor(const CTreeNode* item) const;
    // Deletes every checked item with its descendants, then renumbers when a
    // visible top-level item remains.
    void DeleteChecked();
    // Unchecks every checked item (one check record each), then renumbers.
    void UncheckAll();
    // No undo record, no notification.
    void SetExpanded(CTreeNode* item, int expanded);
    // Items at `level` are collapsed and not entered; all others expanded.
    void ShowHeadings(int level);
    // A copy of the item's subtree right after it, ids 0, one creation record
    // per copied node. The copy of the item, or null when no record could be
    // made for it (copying stops at the first failure).
    CTreeNode* Duplicate(CTreeNode* item);
    // Sorts the children of `item` (the top level for null) by their texts,
    // case-blind; with `recursive` every level below too; then renumbers.
    // No undo record.
    void Sort(CTreeNode* item, bool ascending, bool recursive);
    // Null clears the note. Notification 4 when its length changed.
    void SetNote(CTreeNode* item, const char* text);
    // Null deletes the drawing. Notification 5 when it was gained or lost.
    void SetDrawing(CTreeNode* item, kv_gen::CMemBlock* bits);
    // Deletes `item` (which must have no children and differ from `target`)
    // and appends its text to the end of `target`'s last line. Refused
    // (nothing changes, false) otherwise.
    bool JoinWithPrevious(CTreeNode* item, CTreeNode* target);
    // Searches `text` from `start`/`pos` through the outline in pre-order
    // (upward with kFindUp), skipping hidden items. On a match the item's
    // ancestors are expanded and true is returned with the place.
    bool Find(std::string_view text, CTreeNode* start, TextPos pos, int32_t flags, bool wrap,
              CTreeNode*& foundItem, TextPos& foundPos);
    // An item to continue with after deletions, so that an outline never
    // shows no item. With null: a fresh empty item (AppendEmptyItem, no undo
    // record) when no top-level item is visible, else null. With the first
    // visible top-level item: its next visible sibling, or a fresh empty item
    // when it has none. With any other item: null.
    CTreeNode* EnsureItem(CTreeNode* item);

    // Ordinals among visible siblings, and the level marks they feed.
    // Every visible child of every item, level marks grown as met.
    void RenumberAll();
    // The visible children of `node` (the top level for null).
    void RenumberChildren(CTreeNode* node, bool recursive);
    // The item's place among its visible siblings, 0 for the first. Brought
    // up to date here, from where the siblings last changed to the item, so
    // that edits never renumber long sibling lists. A hidden item keeps the
    // ordinal it last had.
    int32_t GetOrdinal(CTreeNode* item);
    // The item's ordinal first, then each ancestor's up to the top level.
    std::vector<int32_t> OrdinalPath(CTreeNode* item);
    // With true, the step after a change renumbers every sibling list it
    // touches at once, ordinal by ordinal, as RenumberAll does; the tests
    // hold the lazy numbering against it.
    void SetEagerRenumberingForTesting(bool eager) { m_eagerRenumbering = eager; }

    // Outline blocks: items as the clipboard and drag and drop carry them
    // (OutlineBlock.h). Lists of nodes are in pre-order.
    using NodeList = std::vector<CTreeNode*>;
    // Where a drop or a move goes: first at the top level, relative to a
    // target item (after the visible item before it), or after the last
    // visible item.
    enum Placement : int { kPlaceTop = 0, kPlaceRelative = 1, kPlaceEnd = 2 };
    // Appends the item and its descendants.
    void CollectSubtree(CTreeNode* item, NodeList& list) const;
    // Appends the nodes from `first` up to `last` in plain pre-order, then
    // `last` alone when it is expanded or with its subtree when collapsed.
    // False, with nothing appended, when `last` does not follow `first`.
    bool CollectRange(CTreeNode* first, CTreeNode* last, NodeList& list) const;
    // The block of the listed items (their records as stored now, with their
    // levels and ids); a null block, after a message, on failure.
    kv_gen::CMemBlock WriteBlock(const NodeList& list);
    // Every listed item's text followed by CR LF.
    kv_gen::_String BlockText(const NodeList& list) const;
    // Builds the block's items into `target`, a manager with a database and
    // no items (Create(false)); ids become 0 with `resetIds`. False, after a
    // message, for bytes that are not a block, and for an empty block.
    bool ReadBlock(const uint8_t* data, size_t size, COutlineMan& target, bool resetIds);
    // Pastes a block under `parent` (null: the top level) right after
    // `after` (null: first), every item new (id 0), notification 6 and a
    // creation record each; items that would pass level 9 are closed up to
    // it. The first inserted node; null, with nothing inserted, when the
    // bytes are not a block or the block is empty.
    CTreeNode* InsertBlock(const uint8_t* data, size_t size, CTreeNode* parent, CTreeNode* after);
    // Moves (keeping the nodes and their ids) or copies an item with its
    // subtree to the place the placement, level and target give; the item
    // dropped on itself at another level is indented or outdented. The item
    // or its copy, with its ancestors expanded; null when nothing happened
    // (a place inside its own subtree, or one that would take its subtree
    // past level 9). An item of another outline is only copied.
    CTreeNode* MoveOrCopyItems(int placement, int level, CTreeNode* target, CTreeNode* item,
                               bool copy);
    // Inserts a block that came from elsewhere at the place the placement,
    // level and target give (ids kept only without `resetIds`). The first
    // inserted node, or null.
    CTreeNode* DropBlock(int placement, int level, CTreeNode* target, const uint8_t* data,
                         size_t size, bool resetIds);
    // Moves the items of a range (CollectRange) to the place the placement,
    // level and target give: the nodes themselves, ids kept, each with a
    // move record. Its top items become siblings there; items below the
    // range that were not listed stay behind as DeleteRange leaves them.
    // The first moved node; null when nothing moved (the place lies in the
    // range or below a listed item, or the move would pass level 9).
    CTreeNode* MoveRange(int placement, int level, CTreeNode* target, const NodeList& list);
    // Pastes plain text at `pos` of `item`: one paragraph (or any text when
    // pasting into a single item) goes in at the position; otherwise each
    // further paragraph becomes a new item after the previous one, and the
    // rest of the item's text moves to the end of the last new item.
    // `item` and `pos` come back as the caret's place: the end of the pasted
    // text. False when nothing could be pasted.
    bool PasteText(CTreeNode*& item, TextPos& pos, std::string_view text);
    // The "Paste in a single node" preference, handed in by the program.
    void SetPasteInSingleNode(bool on) { m_pasteInSingleNode = on; }
    bool GetPasteInSingleNode() const { return m_pasteInSingleNode; }
    // Whether a drop at the placement and target is allowed, with `level`
    // adjusted to where it would land. `dragged` is the item dragged from
    // this outline (or null), `selection` the dragged range of this outline
    // (or null); with neither, the data came from elsewhere.
    bool CheckDrop(int placement, int& level, CTreeNode* target, CTreeNode* dragged,
                   const NodeList* selection) const;
    // Deletes the listed items (CollectRange) and keeps the unlisted items
    // below them, which move up to where the range was; then renumbers.
    void DeleteRange(const NodeList& list);

    // Which group UpdateAfterChange looks at.
    enum class AfterChange { kLastGroup, kRedoGroup };
    // Renumbers the parents the group's records touched and, with automatic
    // checking, brings parents to "all children checked". Nothing when there
    // is no such group. The views call it after ending a group; Undo and Redo
    // run it themselves for the group they replayed, before the history steps.
    void UpdateAfterChange(AfterChange which);
    // The "Auto-checking" preference, handed in by the program.
    void SetAutoChecking(bool on) { m_autoChecking = on; }
    bool GetAutoChecking() const { return m_autoChecking; }

    // Replays the last undoable group backwards / the next redoable group
    // forwards, then steps the history. `caretItem` and `caretPos` receive
    // where the view puts its caret (null when nowhere). False when there was
    // nothing to replay or the replay stopped on an error.
    bool Undo(CTreeNode*& caretItem, TextPos& caretPos);
    bool Redo(CTreeNode*& caretItem, TextPos& caretPos);

    // Access.
    COutlineTree& GetTree() { return m_tree; }
    const COutlineTree& GetTree() const { return m_tree; }
    COutlineWalker& GetWalker() { return m_walker; }
    kv_gen::COutlineDB* GetDatabase() const { return m_database.get(); }
    CUndoOutlineMan* GetUndo() const { return m_undo.get(); }
    int IsNew() const { return m_isNew; }
    void SetIsNew(int isNew) { m_isNew = isNew; }
    int GetShowChecked() const { return m_showChecked; }
    void SetShowChecked(int show);
    int32_t GetLoadedRecordCount() const { return m_loadedRecordCount; }
    const TLevelMark& GetLevelMark(int level) const {
        return m_levelMarks[static_cast<size_t>(level)];
    }
    void SetNotify(NotifyFn notify, void* context);
    void EnableNotify(bool on) { m_notifyEnabled = on ? 1 : 0; }
    // Messages go here; null uses IReporter::Default().
    void SetReporter(IReporter* reporter) { m_reporter = reporter; }

protected:
    void Notify(int code, uintptr_t argument) const;
    void NotifyNode(int code, CTreeNode* node) const {
        Notify(code, reinterpret_cast<uintptr_t>(node));
    }
    void Report(const char* text) const;
    // Reports the exception's description and deletes it.
    void ReportException(kv_gen::CException* e) const;

private:
    static void OnUndoRecordDestroyed(void* context, int reserved, CUndoRecord* record);
    std::unique_ptr<CUndoOutlineMan> NewUndo();

    // Links `node` under `parent` right after `prev` (first child for null).
    void LinkAt(CTreeNode* node, CTreeNode* parent, CTreeNode* prev);
    // Level = parent level + 1 (0 at the top, at most 9), children fixed below.
    void SettleLevel(CTreeNode* node);
    void FixChildLevels(CTreeNode* node, int level);
    static int DeepestLevel(const CTreeNode* node);
    void DeleteSingleNode(CTreeNode* node);
    // Brings a kind-6 record's node back / takes a kind-5 record's node out.
    void RestoreDeleted(CUndoDelete& record);
    void TakeOutCreated(CUndoDelete& record);
    // One record of a replay; `undo` tells the direction.
    void ReplayRecord(CUndoRecord* record, bool undo, CTreeNode*& caretItem, TextPos& caretPos);
    bool Replay(bool undo, CTreeNode*& caretItem, TextPos& caretPos);
    CTreeNode* VisibleOrBefore(CTreeNode* node) const;
    void UpdateAfterGroup(CUndoGroup* group);
    // Sets the item's ordinal and grows the level mark when it is wider.
    void AssignOrdinal(CTreeNode* node, int32_t ordinal);
    // What renumbering the children of `parent` (the top level for null)
    // does to the level mark of their level, without visiting them; their
    // ordinals follow on demand (GetOrdinal).
    void RenumberAfterChange(CTreeNode* parent);
    // Changes a linked item's check mark or loads a linked item from its
    // record, keeping the tree's count of checked children.
    void SetChecked(CTreeNode* node, bool checked);
    void LoadLinkedItem(CTreeNode* node);
    // The auto-checking rule for one node; true when its mark changed.
    bool BringToChildren(CTreeNode* node);
    void DeleteCheckedBelow(CTreeNode* parent);
    CTreeNode* CopyNode(CTreeNode* source, CTreeNode* parent, CTreeNode* prev);
    void SortLevel(CTreeNode* node, bool ascending, bool recursive);
    // Not hidden itself and no hidden ancestor.
    bool IsShown(const CTreeNode* node) const;

    // The parent and predecessor for a drop or move at the placement, level
    // and target (Top when a relative target has no visible item before it).
    void FindPlace(int placement, int level, CTreeNode* target, CTreeNode*& parent,
                   CTreeNode*& prev) const;
    // Inserts copies of the records, whose levels relative to the first (in
    // pre-order, as BlockLevels gives them) are `levels`, under `parent`
    // after `after`; see InsertBlock. The first node, or null.
    CTreeNode* InsertRecords(const std::vector<const kv_gen::COutlineRecord*>& records,
                             const std::vector<uint8_t>& levels, CTreeNode* parent,
                             CTreeNode* after, bool resetIds);
    // The block's database, or null after reporting why it does not read.
    std::unique_ptr<kv_gen::COutlineDB> ReadBlockOrReport(const uint8_t* data, size_t size);
    // InsertRecords over every record of the block, at its rebased levels.
    CTreeNode* InsertBlockRecords(const kv_gen::COutlineDB& block, CTreeNode* parent,
                                  CTreeNode* after, bool resetIds);
    // Takes out the unlisted items below listed ones (DeleteRange step 1)
    // with started move records, and puts them back from `anchor`.
    struct TKept {
        CTreeNode* node;
        CUndoOutlPos* record;
        bool visible;
    };
    std::vector<TKept> TakeOutKept(const NodeList& list);
    void PutBackKept(std::vector<TKept>& kept, CTreeNode* anchor);

    COutlineTree m_tree;
    std::array<TLevelMark, 10> m_levelMarks{};
    NotifyFn m_notify = nullptr;
    void* m_notifyContext = nullptr;
    std::unique_ptr<kv_gen::COutlineDB> m_database;
    std::unique_ptr<CUndoOutlineMan> m_undo;
    int m_isNew = 1;
    int m_showChecked = 1;
    int m_notifyEnabled = 0;
    int32_t m_loadedRecordCount = -1;
    // The file as read or last saved: the records' positions point into it.
    kv_gen::TFileIdentity m_fileIdentity;
    COutlineWalker m_walker{m_tree, true};
    IReporter* m_reporter = nullptr;
    bool m_autoChecking = false;
    bool m_eagerRenumbering = false;
    bool m_pasteInSingleNode = false;
};
