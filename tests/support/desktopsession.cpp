#include "desktopsession.h"
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QThread>

namespace {
const QString AccessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString Registry = QStringLiteral("org.a11y.atspi.Registry");
const QString Root = QStringLiteral("/org/a11y/atspi/accessible/root");

// A child in AT-SPI's (so) form.
struct Reference {
    QString service;
    QDBusObjectPath path;
};
QDBusArgument& operator<<(QDBusArgument& a, const Reference& r) {
    a.beginStructure();
    a << r.service << r.path;
    a.endStructure();
    return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, Reference& r) {
    a.beginStructure();
    a >> r.service >> r.path;
    a.endStructure();
    return a;
}

// The first line a started program prints, within timeoutMs.
QString FirstLine(QProcess& p, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!p.canReadLine() && t.elapsed() < timeoutMs && p.state() != QProcess::NotRunning)
        p.waitForReadyRead(100);
    return QString::fromLocal8Bit(p.readLine()).trimmed();
}
} // namespace
Q_DECLARE_METATYPE(Reference)

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(50);
    }
    return true;
}

DesktopSession::DesktopSession() {
    qDBusRegisterMetaType<Reference>();
    qDBusRegisterMetaType<QList<Reference>>();
    // The display: Xvfb takes the first free number and says which. It does not reset when its last client
    // goes: the accessibility bus's launcher comes and goes, and a program connecting meanwhile would be
    // refused.
    xvfb_.start(QStringLiteral("Xvfb"),
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                 QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                 QStringLiteral("tcp"), QStringLiteral("-noreset")});
    display_ = FirstLine(xvfb_, 10000);
    if (display_.isEmpty()) {
        error_ = QStringLiteral("Xvfb did not start: ") + xvfb_.errorString();
        return;
    }
    display_.prepend(QLatin1Char(':'));
    // The session bus, with its own runtime folder: the accessibility bus's socket goes there.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    dbus_.setProcessEnvironment(env);
    dbus_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                QStringLiteral("--print-address=1")});
    sessionAddress_ = FirstLine(dbus_, 10000);
    if (sessionAddress_.isEmpty()) {
        error_ = QStringLiteral("dbus-daemon did not start: ") + dbus_.errorString();
        return;
    }
    session_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(sessionAddress_, QStringLiteral("zevadav-test-session")));
    if (!session_->isConnected())
        error_ = QStringLiteral("cannot reach the session bus ") + sessionAddress_;
    else if (!connectAccessibility()) // started now, before any program asks for it
        error_ = QStringLiteral("the accessibility bus did not start");
}

DesktopSession::~DesktopSession() {
    a11y_.reset();
    session_.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("zevadav-test-a11y"));
    QDBusConnection::disconnectFromBus(QStringLiteral("zevadav-test-session"));
    // The accessibility bus and its registry end with the session bus that started them.
    for (QProcess* p : {&dbus_, &xvfb_}) {
        p->terminate();
        if (!p->waitForFinished(3000))
            p->kill();
        p->waitForFinished(3000);
    }
}

QProcessEnvironment DesktopSession::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), sessionAddress_);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    return env;
}

bool DesktopSession::connectAccessibility() {
    if (a11y_ && a11y_->isConnected())
        return true;
    QDBusInterface bus(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                       QStringLiteral("org.a11y.Bus"), *session_);
    const QDBusReply<QString> address = bus.call(QStringLiteral("GetAddress"));
    if (!address.isValid())
        return false;
    a11y_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(address.value(), QStringLiteral("zevadav-test-a11y")));
    return a11y_->isConnected();
}

QList<Accessible> DesktopSession::children(const Accessible& a) {
    QList<Accessible> out;
    if (!connectAccessibility())
        return out;
    QDBusInterface object(a.service, a.path, AccessibleInterface, *a11y_);
    const QDBusReply<QList<Reference>> reply = object.call(QStringLiteral("GetChildren"));
    if (reply.isValid())
        for (const Reference& r : reply.value())
            out << Accessible{r.service, r.path.path()};
    return out;
}

QString DesktopSession::name(const Accessible& a) {
    if (!connectAccessibility())
        return {};
    QDBusInterface properties(a.service, a.path, QStringLiteral("org.freedesktop.DBus.Properties"), *a11y_);
    const QDBusReply<QDBusVariant> reply =
        properties.call(QStringLiteral("Get"), AccessibleInterface, QStringLiteral("Name"));
    return reply.isValid() ? reply.value().variant().toString() : QString();
}

QString DesktopSession::role(const Accessible& a) {
    if (!connectAccessibility())
        return {};
    QDBusInterface object(a.service, a.path, AccessibleInterface, *a11y_);
    const QDBusReply<QString> reply = object.call(QStringLiteral("GetRoleName"));
    return reply.isValid() ? reply.value() : QString();
}

std::optional<Accessible> DesktopSession::application(const QString& appName, int timeoutMs, qint64 pid) {
    std::optional<Accessible> found;
    WaitUntil(
        [&] {
            for (const Accessible& a : children({Registry, Root}))
                if (name(a) == appName && (pid == 0 || processOf(a) == pid))
                    found = a;
            return found.has_value();
        },
        timeoutMs);
    return found;
}

qint64 DesktopSession::processOf(const Accessible& a) {
    if (!connectAccessibility())
        return 0;
    QDBusInterface bus(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                       QStringLiteral("org.freedesktop.DBus"), *a11y_);
    const QDBusReply<uint> reply = bus.call(QStringLiteral("GetConnectionUnixProcessID"), a.service);
    return reply.isValid() ? reply.value() : 0;
}

bool DesktopSession::has(const Accessible& a, std::initializer_list<int> states) {
    if (!connectAccessibility())
        return false;
    QDBusInterface object(a.service, a.path, AccessibleInterface, *a11y_);
    const QDBusReply<QList<uint>> reply = object.call(QStringLiteral("GetState"));
    for (const int state : states)
        if (!reply.isValid() || reply.value().size() <= state / 32 ||
            (reply.value()[state / 32] >> (state % 32) & 1u) == 0)
            return false;
    return true;
}

bool DesktopSession::enabled(const Accessible& a) {
    constexpr int Enabled = 8, Sensitive = 24; // AtspiStateType
    return has(a, {Enabled, Sensitive});
}

std::optional<Accessible> DesktopSession::find(const Accessible& root, const QString& wanted,
                                               const QString& wantedRole) {
    const QString rootRole = role(root);
    if (name(root) == wanted && (wantedRole.isEmpty() || rootRole == wantedRole))
        return root;
    // A window that is not shown (one made early, owned by the main window) is in the tree, but nothing in
    // it can be reached by a user.
    constexpr int Visible = 30; // AtspiStateType
    const bool windows = rootRole == QLatin1String("application");
    for (const Accessible& child : children(root))
        if (!windows || has(child, {Visible}))
            if (auto hit = find(child, wanted, wantedRole))
                return hit;
    return std::nullopt;
}

std::optional<Accessible> DesktopSession::waitFor(const Accessible& root, const QString& wanted,
                                                  const QString& wantedRole, int timeoutMs) {
    std::optional<Accessible> found;
    WaitUntil([&] { return (found = find(root, wanted, wantedRole)).has_value(); }, timeoutMs);
    return found;
}

QStringList DesktopSession::statusPanels(const Accessible& app) {
    std::function<std::optional<Accessible>(const Accessible&, int)> bar = [&](const Accessible& a,
                                                                               int depth) {
        if (role(a) == QLatin1String("status bar"))
            return std::optional(a);
        if (depth < 3)
            for (const Accessible& child : children(a))
                if (auto hit = bar(child, depth + 1))
                    return hit;
        return std::optional<Accessible>();
    };
    QStringList texts;
    if (const auto found = bar(app, 0))
        for (const Accessible& panel : children(*found))
            texts << name(panel);
    return texts;
}

bool DesktopSession::press(const Accessible& a) {
    if (!connectAccessibility())
        return false;
    QDBusInterface action(a.service, a.path, QStringLiteral("org.a11y.atspi.Action"), *a11y_);
    const QDBusReply<bool> reply = action.call(QStringLiteral("DoAction"), 0);
    return reply.isValid() && reply.value();
}

bool DesktopSession::setText(const Accessible& a, const QString& text) {
    if (!connectAccessibility())
        return false;
    QDBusInterface editable(a.service, a.path, QStringLiteral("org.a11y.atspi.EditableText"), *a11y_);
    const QDBusReply<bool> reply = editable.call(QStringLiteral("SetTextContents"), text);
    return reply.isValid() && reply.value();
}

bool DesktopSession::setValue(const Accessible& a, double value) {
    if (!connectAccessibility())
        return false;
    QDBusInterface properties(a.service, a.path, QStringLiteral("org.freedesktop.DBus.Properties"), *a11y_);
    const QDBusMessage reply =
        properties.call(QStringLiteral("Set"), QStringLiteral("org.a11y.atspi.Value"),
                        QStringLiteral("CurrentValue"), QVariant::fromValue(QDBusVariant(value)));
    return reply.type() == QDBusMessage::ReplyMessage;
}
