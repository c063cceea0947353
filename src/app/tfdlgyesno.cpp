/*
 * Builds a fixed-size question box with the standard question icon, a wrapped and centred question
 * label and the buttons "Ja" and "Nein". ask() puts the text in, centres the box over its parent
 * and runs it modally through DialogRun, so a caller gets a plain bool back. "Ja" accepts, while
 * "Nein" rejects like Esc does.
 */
#include "tfdlgyesno.h"

#include "ui/dialogrun.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

TFDlgYesNo::TFDlgYesNo(QWidget* parent)
    : QDialog(parent)
    , m_question(new QLabel(QStringLiteral("?"), this))
    , m_yes(new QPushButton(QStringLiteral("Ja"), this))
    , m_no(new QPushButton(QStringLiteral("Nein"), this))
{
    setObjectName(QStringLiteral("FDlgYesNo"));
    // Plain text keeps a runner's name from being read as markup.
    m_question->setTextFormat(Qt::PlainText); // a question may name a runner
    setWindowTitle(QApplication::applicationName());
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(222, 94);

    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    picture->setGeometry(8, 10, 32, 32);
    m_question->setObjectName(QStringLiteral("question"));
    // Four lines of the longest question fit beside the picture.
    m_question->setGeometry(46, 2, 169, 54);
    QFont small = m_question->font();
    small.setPixelSize(11);
    m_question->setFont(small);
    m_question->setAlignment(Qt::AlignCenter);
    m_question->setWordWrap(true);

    m_yes->setObjectName(QStringLiteral("yes"));
    m_no->setObjectName(QStringLiteral("no"));
    m_yes->setGeometry(30, 62, 75, 25);
    m_no->setGeometry(117, 62, 75, 25);
    // With auto-default on both buttons, Enter answers with whichever button has the focus.
    m_yes->setAutoDefault(true);
    m_no->setAutoDefault(true);
    connect(m_yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_no, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFDlgYesNo::ask(const QString& question)
{
    m_question->setText(question);
    // The box's centre is put on the parent's: a parent centred at (500,400) and this 222×94 box,
    // whose rect centre is (110,46), give a top-left of (390,354).
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    // Each question starts on "Nein", so a bare Enter answers no.
    m_no->setDefault(true);
    m_no->setFocus();
    // Only "Ja" yields Accepted, so Esc and closing the window both count as no.
    return DialogRun::exec(*this) == QDialog::Accepted;
}

QString TFDlgYesNo::question() const
{
    return m_question->text();
}
