// KeychainSecret on Linux: the desktop's secret store (Secret Service, KWallet) through QtKeychain.
#include "labserver/serversecret.h"
#include <qt6keychain/keychain.h>

namespace {
const QString Service = QStringLiteral("zevadav");

// Nothing stored under the name is an answer, not a fault of the store.
bool StoreFailed(const QKeychain::Job& job) {
    return job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound;
}
} // namespace

void KeychainSecret::Read(const QString& name, ReadDone done) {
    if (const auto kept = memory_.find(name); kept != memory_.end()) {
        done(kept->second, {});
        return;
    }
    auto* job = new QKeychain::ReadPasswordJob(Service, this);
    // Never QtKeychain's fallback of a plain settings file: a password there is one anybody can read.
    job->setInsecureFallback(false);
    job->setKey(name);
    connect(job, &QKeychain::Job::finished, this, [this, job, name, done = std::move(done)] {
        if (StoreFailed(*job)) {
            failed(job->errorString());
            done(QString(), job->errorString());
            return;
        }
        const QString password = job->error() == QKeychain::NoError ? job->textData() : QString();
        if (!password.isEmpty())
            memory_[name] = password;
        done(password, {});
    });
    job->start();
}

void KeychainSecret::Write(const QString& name, const QString& password, WriteDone done) {
    memory_[name] = password;
    auto* job = new QKeychain::WritePasswordJob(Service, this);
    job->setInsecureFallback(false);
    job->setKey(name);
    job->setTextData(password);
    connect(job, &QKeychain::Job::finished, this, [this, job, done = std::move(done)] {
        const QString problem = StoreFailed(*job) ? job->errorString() : QString();
        if (!problem.isEmpty())
            failed(problem);
        if (done)
            done(problem);
    });
    job->start();
}

void KeychainSecret::Forget(const QString& name) {
    memory_.erase(name);
    auto* job = new QKeychain::DeletePasswordJob(Service, this);
    job->setInsecureFallback(false);
    job->setKey(name);
    job->start();
}
