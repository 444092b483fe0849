/*
 * Checks the permission tree as plain data, with no window. Ticks go through nodeCheck, which
 * spreads them up and down the tree, and permissionString then writes the checked keys in menu
 * order, a star after each; readPermissionString goes the other way. The rows name nodes by key,
 * and indexOf turns a key into the position the tree's calls take. Spreading and reading build a
 * new tree for each row, so no row depends on another.
 */
#include "users/PermissionTree.h"

#include <QTest>

class tst_permissiontree : public QObject
{
    Q_OBJECT

    static QStringList checkedKeys(const PermissionTree& tree)
    {
        // Collected by node position, so an expected list has to follow the menu's order, not the
        // order of ticking.
        QStringList keys;
        for (int i = 0; i < tree.size(); ++i) {
            if (tree.isChecked(i))
                keys << PermissionTree::nodes().at(i).key;
        }
        return keys;
    }

private Q_SLOTS:
    void treeHoldsTheMenuItemsInOrder()
    {
        QCOMPARE(PermissionTree::nodes().size(), 61);
        PermissionTree all;
        for (int i = 0; i < all.size(); ++i)
            all.setChecked(i, true);
        // 61 stars leave 190 characters for the keys: a key added, dropped or changed in length
        // alters this total.
        QCOMPARE(all.permissionString().size(), 251);
        QVERIFY(all.permissionString().startsWith(QLatin1String("N1*N19*N11*N12*N17*")));
        QVERIFY(all.permissionString().endsWith(QLatin1String("N48*N49*N45*N4A*N4B*N4C*N4D*")));
        QCOMPARE(PermissionTree::nodes().at(PermissionTree::indexOf("N161")).parent,
                 PermissionTree::indexOf("N16"));
    }

    // Each row: clicks as "+KEY" (tick) or "-KEY" (clear), in order, and the keys checked afterwards.
    void spreading_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("expected");
        QTest::newRow("root ticks its sixteen")
            << QStringList{"+N1"}
            << "N1*N19*N11*N12*N17*N13*N14*N15*N18*N16*N161*N162*N163*N164*N165*N166*N1C*";
        QTest::newRow("the labels, last of the Masters") << QStringList{"+N1C"} << "N1*N1C*";
        QTest::newRow("root cleared clears them") << QStringList{"+N1", "-N1"} << "";
        QTest::newRow("leaf ticks parent and grandparent") << QStringList{"+N161"} << "N1*N16*N161*";
        QTest::newRow("leaf cleared alone clears both") << QStringList{"+N161", "-N161"} << "";
        // N4 stays because N45 below it is still ticked; the next row clears that one as well, and
        // N4 goes with it.
        QTest::newRow("sibling keeps the parent") << QStringList{"+N41", "+N45", "-N41"} << "N4*N45*";
        QTest::newRow("last sibling clears the parent") << QStringList{"+N41", "+N45", "-N41", "-N45"} << "";
        QTest::newRow("submenu ticks its items and root")
            << QStringList{"+N16"} << "N1*N16*N161*N162*N163*N164*N165*N166*";
        QTest::newRow("one item of the submenu cleared")
            << QStringList{"+N16", "-N165"} << "N1*N16*N161*N162*N163*N164*N166*";
        QTest::newRow("node that grants nothing") << QStringList{"+N166"} << "N1*N16*N166*";
        QTest::newRow("other menus untouched") << QStringList{"+N282", "+N3A"} << "N2*N28*N282*N3*N3A*";
        QTest::newRow("the reservations, last of the Transactions") << QStringList{"+N2B"} << "N2*N2B*";
        QTest::newRow("the SMS submenu leaves the reservations")
            << QStringList{"+N28"} << "N2*N28*N281*N282*N283*N284*N285*";
        QTest::newRow("the report of the reservations, last of the Reports")
            << QStringList{"+N3H"} << "N3*N3H*";
        QTest::newRow("the import") << QStringList{"+N4A"} << "N4*N4A*";
        QTest::newRow("the receipt printer, after the import") << QStringList{"+N4B"} << "N4*N4B*";
        QTest::newRow("the shop's moves, after it") << QStringList{"+N4C", "+N4D"} << "N4*N4C*N4D*";
    }
    void spreading()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, expected);
        PermissionTree tree;
        // The sign is the first character and mid(1) the key: "-N165" clears N165.
        for (const QString& click : clicks)
            tree.nodeCheck(PermissionTree::indexOf(click.mid(1)), click.startsWith(QLatin1Char('+')));
        QCOMPARE(tree.permissionString(), expected);
    }

    void readingTheString_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("checked");
        QTest::newRow("two keys") << "N2*N21*" << QStringList{"N2", "N21"};
        QTest::newRow("lower case") << "n2*n21*" << QStringList{"N2", "N21"};
        QTest::newRow("null") << QString() << QStringList{};
        // The star ends a key, so the unfinished N2 is dropped. N161 also brings in neither N16
        // nor N1: reading does not spread ticks as nodeCheck does.
        QTest::newRow("a key needs its star") << "N161*N2" << QStringList{"N161"};
    }
    void readingTheString()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, checked);
        PermissionTree tree;
        // Ticked first so that reading has to replace the old state; in the null row N4 would
        // otherwise still be checked.
        tree.nodeCheck(PermissionTree::indexOf("N4"), true);
        tree.readPermissionString(stored);
        QCOMPARE(checkedKeys(tree), checked);
    }
};

QTEST_GUILESS_MAIN(tst_permissiontree)
#include "tst_permissiontree.moc"
