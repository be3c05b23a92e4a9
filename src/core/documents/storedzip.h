#pragma once
#include <QByteArray>
#include <QString>

// A zip archive of files stored as they are (an OpenDocument package takes them so), in the order given.
class StoredZip {
public:
    void add(const QString& name, const QByteArray& data);
    QByteArray finish();

private:
    QByteArray out_, directory_;
    int count_ = 0;
};
