#pragma once
#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

// One object of a program's accessibility tree: the bus name of the program and the object's path.
struct Accessible {
    QString service;
    QString path;
    bool operator==(const Accessible&) const = default;
};

// A desktop of its own for a real program in the end-to-end tests: a virtual X display (Xvfb) and a D-Bus
// session, on which the accessibility bus starts when the program asks for it. Through that bus the test
// finds the program's windows and controls by what they show and presses them, as a screen reader would.
// Everything it starts ends with it.
class DesktopSession {
public:
    DesktopSession();
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }
    // What a program needs to run on this desktop with its accessibility on.
    QProcessEnvironment environment() const;

    // The program's application object, found by its name (and its process, when given) within timeoutMs.
    std::optional<Accessible> application(const QString& name, int timeoutMs = 15000, qint64 pid = 0);
    // The process that shows an object.
    qint64 processOf(const Accessible& a);
    // The control takes presses (enabled and sensitive).
    bool enabled(const Accessible& a);
    // Depth-first below root: the first object of that name (and role, when given, e.g. "push button"),
    // windows that are not shown left out.
    std::optional<Accessible> find(const Accessible& root, const QString& name, const QString& role = {});
    // Waits until find succeeds.
    std::optional<Accessible> waitFor(const Accessible& root, const QString& name, const QString& role = {},
                                      int timeoutMs = 15000);
    QList<Accessible> children(const Accessible& a);
    QString name(const Accessible& a);
    QString role(const Accessible& a);
    // The texts of the main window's status bar panels, left to right.
    QStringList statusPanels(const Accessible& app);
    // The object's first action: a button's press, a menu item's or a tab's.
    bool press(const Accessible& a);
    // An edit's whole text set, as typing it would (its editable text).
    bool setText(const Accessible& a, const QString& text);
    // A spin box's value set (its value).
    bool setValue(const Accessible& a, double value);

private:
    bool connectAccessibility();
    // The object has every one of these states (AtspiStateType).
    bool has(const Accessible& a, std::initializer_list<int> states);

    QTemporaryDir runtime_;
    QProcess xvfb_, dbus_;
    QString display_, sessionAddress_, error_;
    std::unique_ptr<QDBusConnection> session_, a11y_;
};

// Polls condition every 50 ms, serving events meanwhile, until it holds or timeoutMs passes.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);
