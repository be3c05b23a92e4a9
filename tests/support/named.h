#pragma once
#include <QObject>
#include <QtGlobal>

// A control of a window, found as code outside the window finds it: by its name in the form. A name that
// is not there ends the run, saying which.
template <class T> T* named(const QObject* window, const char* name) {
    if (T* control = window->findChild<T*>(QLatin1String(name)))
        return control;
    qFatal("no %s named %s", T::staticMetaObject.className(), name);
}
