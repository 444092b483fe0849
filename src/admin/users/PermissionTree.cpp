/*
 * Turns check marks on a fixed table of menu items into a permission string and back. The table is
 * built once and shared by all PermissionTree objects; an object holds just its marks, with mark i
 * belonging to node i. nodeCheck carries a click through the tree, while setChecked and
 * readPermissionString write marks as given and leave relatives alone. The hierarchy is expressed
 * twice, by parent indexes for going up and by key prefixes for going down, so both must agree in
 * each table row.
 */
#include "PermissionTree.h"

namespace
{

// Resolves each row's parent key to an index among the nodes already built, so a parent's row must
// stand before its children's. "N161" names "N16", which is at index 9 by then, and gets parent 9.
// A parent placed later would not be found, and the child would become a root with -1.
QList<PermissionTree::Node> buildNodes()
{
    // key, caption, parent key
    static const char* const table[][3] = {
        {"N1", "Masters", ""},
        {"N19", "Media Category", "N1"},
        {"N11", "Movie Type", "N1"},
        {"N12", "Language", "N1"},
        {"N17", "Prefix", "N1"},
        {"N13", "Holiday", "N1"},
        {"N14", "Media", "N1"},
        {"N15", "Customer", "N1"},
        {"N18", "Employees", "N1"},
        {"N16", "Master Listing", "N1"},
        {"N161", "Movie Type", "N16"},
        {"N162", "Language", "N16"},
        {"N163", "Prefix", "N16"},
        {"N164", "Holiday", "N16"},
        {"N165", "Media", "N16"},
        {"N166", "Customer", "N16"},
        {"N1C", "Barcode Labels", "N1"},
        {"N2", "Transactions", ""},
        {"N21", "Issue", "N2"},
        {"N22", "Return", "N2"},
        {"N25", "Collect Balance", "N2"},
        {"N26", "Search Pending CDs", "N2"},
        {"N23", "Search Media", "N2"},
        {"N24", "Search Customer", "N2"},
        {"N27", "Membership Cancellation", "N2"},
        {"N28", "SMS", "N2"},
        {"N281", "Update Mobile No.'s", "N28"},
        {"N282", "General SMS", "N28"},
        {"N283", "SMS Selected Customers", "N28"},
        {"N284", "SMS CD Pending Customers", "N28"},
        {"N285", "SMS Amount Pending Customers", "N28"},
        {"N2B", "Reservations", "N2"},
        {"N3", "Reports", ""},
        {"N31", "Datewise Issued List", "N3"},
        {"N32", "Datewise Received List", "N3"},
        {"N33", "Customerwise List", "N3"},
        {"N38", "Mediawise List", "N3"},
        {"N34", "Mediawise History", "N3"},
        {"N35", "Daily Collection", "N3"},
        {"N3C", "Home Delivery Customers List", "N3"},
        {"N37", "Home Delivery Issued List", "N3"},
        {"N36", "Home Delivery List (Received)", "N3"},
        {"N39", "Mediawise Profit", "N3"},
        {"N3B", "Balance List", "N3"},
        {"N3A", "Membership Cancelled List", "N3"},
        {"N3G", "Shop at a Glance", "N3"},
        {"N3H", "Reservations", "N3"},
        {"N4", "Utilities", ""},
        {"N41", "Control", "N4"},
        {"N42", "Password", "N4"},
        {"N43", "Security", "N4"},
        {"N44", "Auto Correct", "N4"},
        {"N47", "User Backup", "N4"},
        {"N46", "Restore Backup", "N4"},
        {"N48", "Index Tables", "N4"},
        {"N49", "Project Settings", "N4"},
        {"N45", "Utility", "N4"},
        {"N4A", "Import", "N4"},
        {"N4B", "Receipt Printer", "N4"},
        {"N4C", "Move the shop to a server", "N4"},
        {"N4D", "Save the shop as an embedded database", "N4"},
    };
    QList<PermissionTree::Node> nodes;
    for (const auto& row : table) {
        int parent = -1;
        const QString parentKey = QString::fromLatin1(row[2]);
        for (int i = 0; i < nodes.size() && !parentKey.isEmpty(); ++i) {
            if (nodes.at(i).key == parentKey)
                parent = i;
        }
        nodes << PermissionTree::Node{QString::fromLatin1(row[0]), QString::fromLatin1(row[1]), parent};
    }
    return nodes;
}

} // namespace

const QList<PermissionTree::Node>& PermissionTree::nodes()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid
    // and indexes never shift.
    static const QList<Node> all = buildNodes();
    return all;
}

int PermissionTree::indexOf(const QString& key)
{
    const QList<Node>& all = nodes();
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i).key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

PermissionTree::PermissionTree() : m_checked(nodes().size(), false) {}

bool PermissionTree::isChecked(const QString& key) const
{
    const int node = indexOf(key);
    // An unknown key counts as unchecked; the test for -1 must come first because at() needs a
    // valid index.
    return node >= 0 && m_checked.at(node);
}

void PermissionTree::setChecked(int node, bool checked)
{
    // The index is not tested here: the caller must pass 0 to size() - 1.
    m_checked[node] = checked;
}

void PermissionTree::clear()
{
    m_checked.fill(false);
}

bool PermissionTree::anyChildChecked(int parent) const
{
    // Looks at direct children alone; a checked grandchild does not count by itself.
    const QList<Node>& all = nodes();
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i).parent == parent && m_checked.at(i))
            return true;
    }
    return false;
}

QList<int> PermissionTree::nodeCheck(int node, bool checked)
{
    const QList<Node>& all = nodes();
    // The marks before the click, kept to work out at the end which ones changed.
    const QList<bool> before = m_checked;
    m_checked[node] = checked;
    const QString& key = all.at(node).key;
    // Everything below a node has a key that begins with the node's key and stands later in the
    // table, so one forward pass reaches all levels: "N2" covers "N28" and also "N281".
    for (int i = node + 1; i < all.size(); ++i) {
        if (all.at(i).key.startsWith(key))
            m_checked[i] = checked;
    }
    const int parent = all.at(node).parent;
    if (parent >= 0) {
        const int grandparent = all.at(parent).parent;
        if (checked) {
            m_checked[parent] = true;
            if (grandparent >= 0)
                m_checked[grandparent] = true;
        } else {
            // The parent is settled before the grandparent is tested, since the parent is one of
            // the grandparent's children. Clearing "N161" as the last mark under "N16" clears
            // "N16", and "N1" then goes too unless another of its children is checked.
            if (!anyChildChecked(parent))
                m_checked[parent] = false;
            if (grandparent >= 0 && !anyChildChecked(grandparent))
                m_checked[grandparent] = false;
        }
    }
    QList<int> changed;
    for (int i = 0; i < all.size(); ++i) {
        // The clicked node is reported even if it already had this mark.
        if (m_checked.at(i) != before.at(i) || i == node)
            changed << i;
    }
    return changed;
}

QString PermissionTree::permissionString() const
{
    QString text;
    const QList<Node>& all = nodes();
    for (int i = 0; i < all.size(); ++i) {
        if (m_checked.at(i))
            text += all.at(i).key + QLatin1Char('*');
    }
    return text;
}

void PermissionTree::readPermissionString(const QString& permission)
{
    clear();
    const QList<Node>& all = nodes();
    // The "*" ends the key, so "N16*" does not check "N1". Each key has its only "N" at the start,
    // so a match cannot begin inside another key. Marks are taken literally: "N161*" alone leaves
    // "N16" and "N1" unchecked.
    for (int i = 0; i < all.size(); ++i)
        m_checked[i] = permission.contains(all.at(i).key + QLatin1Char('*'), Qt::CaseInsensitive);
}
