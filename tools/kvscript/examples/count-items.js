// Walks every item of the outline and prints how many there are, how many
// are checked and how deep the deepest goes.
//
//   kvscript examples/count-items.js outline.kvo

var total = 0, checked = 0, deepest = 0;

function walk(items) {
    var count = items.Count;
    for (var i = 1; i <= count; ++i) {
        var item = items.Item(i);
        ++total;
        if (item.checked)
            ++checked;
        if (item.level > deepest)
            deepest = item.level;
        if (item.childCount > 0)
            walk(item.getChildren());
    }
}

walk(Doc.getChildren());
Host.echo(total + " items, " + checked + " checked, deepest level " + deepest);
