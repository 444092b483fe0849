#pragma once

#include <QString>

#include <functional>

// Every message box of the program goes through here. A message that names no caption of its own carries
// the program's title; one that comes without text (only blanks, or nothing) shows the general text of an
// unspecified error instead, never an empty box. Tests install a handler that records each message and
// scripts the answer.
namespace Messages
{

enum class Icon { None, Information, Question, Exclamation, Critical };
enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel };
enum class Answer { Ok, Yes, No, Cancel };

struct Message {
    QString text;
    QString caption;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    // The button that holds the focus when the box opens; Ok means the box's own choice.
    Answer defaultButton = Answer::Ok;
};

using Handler = std::function<Answer(const Message&)>;

// The program's title: the caption of every message box that names no caption of its own.
QString programTitle();

Answer show(const QString& text, const QString& caption = QString(), Icon icon = Icon::None,
            Buttons buttons = Buttons::Ok, Answer defaultButton = Answer::Ok);
// Yes/No question; true for Yes.
bool ask(const QString& text, const QString& caption = QString(), Icon icon = Icon::Question);

// Replaces the real message box (tests); an empty handler restores it.
void setHandler(Handler handler);

} // namespace Messages
