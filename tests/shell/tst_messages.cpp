// The message facade never shows a box without words: a message that comes without text (a fault of
// whatever sent it) shows a general text instead, in the recorded message and in the real box.

#include "TestEnv.h"

#include "Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

class tst_messages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aMessageWithoutTextShowsAGeneralText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << QString() << "Unspecified error";
        QTest::newRow("blanks") << "   "
                                << "Unspecified error";
        QTest::newRow("line ends only") << "\r\n\r\n"
                                        << "Unspecified error";
        QTest::newRow("words") << "Record Saved"
                               << "Record Saved";
        QTest::newRow("words with blanks around") << " Saved "
                                                  << " Saved ";
    }
    void aMessageWithoutTextShowsAGeneralText()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        TestEnv env;
        Messages::show(text, QString(), Messages::Icon::Exclamation);
        QCOMPARE(env.messageTexts(), QStringList{shown});
        QCOMPARE(env.messages().constFirst().icon, Messages::Icon::Exclamation);
        QCOMPARE(env.messages().constFirst().caption, Messages::programTitle());
        // A question keeps its buttons and its answer.
        env.answer(Messages::Answer::No);
        QVERIFY(!Messages::ask(text));
        QCOMPARE(env.lastMessage(), shown);
    }

    // The box on the screen, not the recorded message: its text is never empty.
    void theRealBoxIsNeverEmpty()
    {
        TestEnv env;
        Messages::setHandler(nullptr);
        QString boxText;
        QTimer::singleShot(0, [&boxText] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            boxText = box->text();
            box->accept();
        });
        QCOMPARE(Messages::show(QString()), Messages::Answer::Ok);
        QCOMPARE(boxText, QString("Unspecified error"));
    }
};

QTEST_MAIN(tst_messages)
#include "tst_messages.moc"
