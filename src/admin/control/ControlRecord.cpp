#include "ControlRecord.h"

#include "BlankText.h"
#include "Connection.h"

namespace ControlRecord
{

namespace
{

QString flag(bool on)
{
    return on ? QStringLiteral("T") : QStringLiteral("F");
}

// The values in column order: FUNIVNAME, FUNIVADD1 to 4, FYEAR, the four switches, FSMSUSER, FSMSPASSWD,
// FSMSSENDER, FSMSMOBILENO.
QVariantList columnValues(const ControlValues& v)
{
    return {trimBlanks(v.name),
            trimBlanks(v.address[0]),
            trimBlanks(v.address[1]),
            trimBlanks(v.address[2]),
            trimBlanks(v.address[3]),
            trimBlanks(v.year),
            flag(v.smsActive),
            flag(v.smsIntro),
            flag(v.smsAll),
            flag(v.smsHomeDelivery),
            v.smsUser,
            v.smsPassword,
            v.smsSender,
            v.smsMobile};
}

// SMS goes out through the account and under the sender name: switched on without them, every message
// would fail at the gateway. The boxes missing, named as the window labels them.
std::optional<Refusal> activationRefusal(const ControlValues& v)
{
    const struct {
        const QString& value;
        const char* caption;
        int box;
    } needed[] = {{v.smsUser, "User Id.", 6}, {v.smsPassword, "Password", 7}, {v.smsSender, "SMS Name", 8}};
    QStringList missing;
    int firstBox = -1;
    for (const auto& n : needed) {
        if (!trimBlanks(n.value).isEmpty())
            continue;
        missing << QString::fromLatin1(n.caption);
        if (firstBox < 0)
            firstBox = n.box;
    }
    if (missing.isEmpty())
        return std::nullopt;
    const QString last = missing.takeLast();
    const QString named =
        missing.isEmpty() ? last : missing.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    return Refusal{QStringLiteral("SMS cannot be activated without its %1").arg(named), firstBox};
}

} // namespace

std::optional<ControlValues> read(Connection& connection)
{
    const Recordset row = connection.query(QStringLiteral("SELECT * FROM CONTROL"));
    if (row.isEmpty())
        return std::nullopt;
    ControlValues v;
    v.name = row.text(QStringLiteral("FUNIVNAME"));
    for (int i = 0; i < 4; ++i)
        v.address[i] = row.text(QStringLiteral("FUNIVADD%1").arg(i + 1));
    v.year = row.text(QStringLiteral("FYEAR"));
    const auto on = [&row](const char* column) {
        return row.text(QLatin1String(column)) == QLatin1String("T");
    };
    v.smsActive = on("FSMSACTIVE");
    v.smsIntro = on("FSMSINTRO");
    v.smsAll = on("FSMSRECALL");
    v.smsHomeDelivery = on("FSMSRECHD");
    v.smsUser = row.text(QStringLiteral("FSMSUSER"));
    v.smsPassword = row.text(QStringLiteral("FSMSPASSWD"));
    v.smsSender = row.text(QStringLiteral("FSMSSENDER"));
    v.smsMobile = row.text(QStringLiteral("FSMSMOBILENO"));
    return v;
}

std::optional<Refusal> refusal(const ControlValues& v)
{
    struct Limit {
        QString value;
        int width;
        QString caption;
        int box;
    };
    const Limit limits[] = {
        {trimBlanks(v.name), 100, QStringLiteral("Org. Name"), 0},
        {trimBlanks(v.address[0]), 50, QStringLiteral("Address"), 1},
        {trimBlanks(v.address[1]), 50, QStringLiteral("Address"), 2},
        {trimBlanks(v.address[2]), 50, QStringLiteral("Address"), 3},
        {trimBlanks(v.address[3]), 50, QStringLiteral("Address"), 4},
        {trimBlanks(v.year), 4, QStringLiteral("Year"), 5},
        {v.smsUser, 20, QStringLiteral("User Id."), 6},
        {v.smsPassword, 20, QStringLiteral("Password"), 7},
        {v.smsSender, 10, QStringLiteral("SMS Name"), 8},
        {v.smsMobile, 10, QStringLiteral("Mobile"), 9},
    };
    for (const Limit& limit : limits) {
        if (limit.value.size() > limit.width)
            return Refusal{
                QStringLiteral("%1 can hold at most %2 characters").arg(limit.caption).arg(limit.width),
                limit.box};
    }
    return v.smsActive ? activationRefusal(v) : std::nullopt;
}

void save(Connection& connection, const ControlValues& values)
{
    const QVariantList params = columnValues(values);
    if (connection.query(QStringLiteral("SELECT * FROM CONTROL")).isEmpty()) {
        connection.execute(
            QStringLiteral(
                "INSERT INTO CONTROL (FUNIVNAME, FUNIVADD1, FUNIVADD2, FUNIVADD3, FUNIVADD4, FYEAR, "
                "FSMSACTIVE, FSMSINTRO, FSMSRECALL, FSMSRECHD, FSMSUSER, FSMSPASSWD, FSMSSENDER, "
                "FSMSMOBILENO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            params);
        return;
    }
    connection.execute(
        QStringLiteral(
            "UPDATE CONTROL SET FUNIVNAME = ?, FUNIVADD1 = ?, FUNIVADD2 = ?, FUNIVADD3 = ?, "
            "FUNIVADD4 = ?, FYEAR = ?, FSMSACTIVE = ?, FSMSINTRO = ?, FSMSRECALL = ?, FSMSRECHD = ?, "
            "FSMSUSER = ?, FSMSPASSWD = ?, FSMSSENDER = ?, FSMSMOBILENO = ?"),
        params);
}

} // namespace ControlRecord
