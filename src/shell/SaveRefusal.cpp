/*
 * Puts a failed save into words for the operator. databaseAnswersBeforeSave tries the connection
 * and passes a DbError to showIfSaveRefused; an error without a refusal text falls back to its
 * number and text, so one message appears either way.
 */
#include "SaveRefusal.h"

#include "Connection.h"
#include "DbError.h"
#include "Messages.h"
#include "Reachability.h"

bool showIfSaveRefused(const std::exception& error)
{
    // An exception of another type gives a null pointer here, thus an empty refusal and the answer
    // false.
    const auto* db = dynamic_cast<const DbError*>(&error);
    const QString refusal = db ? db->saveRefusalText() : QString();
    if (refusal.isEmpty())
        return false;
    Messages::show(refusal, QString(), Messages::Icon::Exclamation);
    return true;
}

bool databaseAnswersBeforeSave(Connection& connection)
{
    try {
        verifyReachable(connection);
        return true;
    } catch (const DbError& e) {
        if (!showIfSaveRefused(e))
            Messages::show(e.numberAndText());
        return false;
    }
}

QString savedAsReceiptText(const QString& receiptNo)
{
    return QStringLiteral("Saved as receipt %1").arg(receiptNo);
}

QString savedAsDocumentText(const QString& documentNo)
{
    return QStringLiteral("Saved as document %1").arg(documentNo);
}
