#pragma once
#include <QDate>
#include <QObject>
#include <QStringList>

// Tells before a measurement, not at its protocol, that the protocol could not get a number now (the
// laboratory's server out of reach and this computer's numbers of the year used up): through the
// program's messages, once for each such text in a run, after the start has gone its way, so that the
// measurement goes on meanwhile.
class ShortageWarning : public QObject {
public:
    using QObject::QObject;
    inline static const QString Caption = QStringLiteral("Номера протоколов");
    // A monitoring or a download starts on day: the program's register of protocols is asked.
    void Starting(const QDate& day);

private:
    QStringList told_;
};
