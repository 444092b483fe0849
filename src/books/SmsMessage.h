#pragma once

#include <QString>

// What one gateway request carries: the gateway account and, for a message, its text, addresses and tag,
// and the member it goes to (for the log).
struct SmsMessage {
    QString user;     // the gateway account, from the control row
    QString password; // never shown, logged or queued
    QString text;
    QString to; // "91" and the mobile number
    QString from;
    QString tag;
    QString custCode;
    QString custName;
};

enum class SmsRequestKind { Send, Credits };
