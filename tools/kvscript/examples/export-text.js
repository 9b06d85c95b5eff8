// Prints the outline as `kvtool export-text` does: one line per item, a tab
// per level; further paragraphs of an item on lines of the same tabs and
// "+ ", its note on lines of the same tabs and "| ". A text that itself
// starts with '|', '+', '\' or a tab gets a '\' in front.
//
//   kvscript examples/export-text.js outline.kvo

function linesOf(text) {
    return text.split("\n").map(function (line) {
        return line.endsWith("\r") ? line.slice(0, -1) : line;
    });
}

function escaped(line) {
    return /^[|+\\\t]/.test(line) ? "\\" + line : line;
}

function printItems(items) {
    for (var i = 1; i <= items.Count; ++i) {
        var item = items.Item(i);
        var tabs = "\t".repeat(item.level);
        var paragraphs = linesOf(item.text);
        Host.echo(tabs + escaped(paragraphs[0]));
        for (var p = 1; p < paragraphs.length; ++p)
            Host.echo(tabs + "+ " + paragraphs[p]);
        if (item.note !== "")
            linesOf(item.note).forEach(function (line) { Host.echo(tabs + "| " + line); });
        if (item.childCount > 0)
            printItems(item.getChildren());
    }
}

printItems(Doc.getChildren());
