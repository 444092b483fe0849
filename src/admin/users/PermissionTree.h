#pragma once

#include <QList>
#include <QString>

// The menu rights of one user as a tree of check marks: 60 nodes, each keyed by the name of a main-window
// menu item, in a fixed order (the order the permission string follows). Four roots (N1 to N4) hold the
// items of their menus; N16 and N28 hold submenu items.
//
// The permission string is the key of every checked node, in node order, each followed by "*"
// ("N1*N16*N161*"); it is read back without regard to case, and a node is checked when its key followed
// by "*" occurs anywhere in the string.
class PermissionTree
{
public:
    struct Node {
        QString key;
        QString caption;
        int parent = -1; // index of the parent node, -1 for a root
    };

    // The 60 nodes in their order.
    static const QList<Node>& nodes();
    static int indexOf(const QString& key); // -1 when no node has the key

    // All nodes unchecked.
    PermissionTree();

    int size() const { return int(m_checked.size()); }
    bool isChecked(int node) const { return m_checked.at(node); }
    bool isChecked(const QString& key) const;
    // Sets a mark directly, without spreading.
    void setChecked(int node, bool checked);
    void clear();

    // The operator clicked the node's check box and its mark is now `checked`: the mark spreads to the
    // nodes below it; a check also checks its parent and grandparent, a clear clears a parent (and then a
    // grandparent) that has no checked child left. Returns the nodes whose mark changed, the clicked one
    // included.
    QList<int> nodeCheck(int node, bool checked);

    QString permissionString() const;
    // Unchecks everything, then checks exactly the nodes the string names (a null string names none).
    void readPermissionString(const QString& permission);

private:
    bool anyChildChecked(int parent) const;

    QList<bool> m_checked;
};
