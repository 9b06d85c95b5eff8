// Lists the checked items, each with the path of its parents' texts, first
// paragraph only.
//
//   kvscript examples/checked-items.js outline.kvo

function firstLine(text) {
    return text.split(/\r?\n/)[0];
}

function pathOf(item) {
    var names = [];
    for (var at = item; at !== null; at = at.parent)
        names.unshift(firstLine(at.text));
    return names.join(" > ");
}

function walk(items) {
    for (var i = 1; i <= items.Count; ++i) {
        var item = items.Item(i);
        if (item.checked)
            Host.echo(pathOf(item));
        walk(item.getChildren());
    }
}

walk(Doc.getChildren());
