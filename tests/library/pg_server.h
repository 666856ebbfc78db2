// A PostgreSQL server of the system's packages, made for the tests in a temporary folder: its
// cluster made by initdb, the server listening on a Unix socket in that folder only, run as an
// unprivileged user when the tests run as root (the server refuses root). The server is a
// child of the test that dies with it, so a test that crashes leaves no server behind.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <csignal>
#include <optional>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

class TPgServer
{
public:
    static constexpr int Port = 5432;
    static constexpr const char* User = "kadrel";

    TPgServer() = default;
    ~TPgServer() { Stop(); }
    TPgServer(const TPgServer&) = delete;
    TPgServer& operator=(const TPgServer&) = delete;

    // Makes the cluster and starts the server; false with Error() telling why.
    bool Start()
    {
        if (!m_dir.isValid())
            return fail(QStringLiteral("no temporary folder"));
        m_bin = binFolder();
        if (m_bin.isEmpty())
            return fail(QStringLiteral("no PostgreSQL server in /usr/lib/postgresql/*/bin "
                                       "(Debian package postgresql)"));
        if (!becomeOwner())
            return false;
        QString output;
        if (!run({m_bin + "/initdb", "-D", dataFolder(), "-U", User, "-A", "trust", "-E", "UTF8",
                  "--locale=C", "--no-sync"},
                 output))
            return fail(QStringLiteral("initdb failed: ") + output);
        return StartAgain();
    }

    // Starts the server of an existing cluster, after Stop.
    bool StartAgain()
    {
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.setWorkingDirectory(m_dir.path());
        m_server.setStandardOutputFile(m_dir.path() + "/server.log", QIODevice::Append);
        const QStringList server = {
            m_bin + "/postgres",   "-D", dataFolder(),        "-k", m_dir.path(), "-p",
            QString::number(Port), "-c", "listen_addresses=", "-c", "fsync=off"};
        m_server.start("setpriv", asServerUser(server, true));
        if (!m_server.waitForStarted())
            return fail(QStringLiteral("the server does not start: ") + m_server.errorString());
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            if (m_server.state() == QProcess::NotRunning)
                return fail(QStringLiteral("the server stopped at once; see ") + m_dir.path() +
                            "/server.log");
            if (canConnect())
                return true;
            QThread::msleep(100);
        }
        return fail(QStringLiteral("the server does not answer"));
    }

    // A fast shutdown: sessions are ended and open transactions rolled back.
    void Stop()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_server.processId()), SIGINT);
        if (!m_server.waitForFinished(60000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }

    bool IsRunning() const { return m_server.state() != QProcess::NotRunning; }
    const QString& Error() const { return m_error; }
    QString SocketFolder() const { return m_dir.path(); }

    QString ConnInfo(const QString& database) const
    {
        return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
            .arg(m_dir.path())
            .arg(Port)
            .arg(QLatin1String(User), database);
    }

    // A new empty database; empty when it cannot be made.
    QString CreateDatabase()
    {
        const QString name =
            "test_" + QUuid::createUuid().toString(QUuid::Id128).left(16).toLower();
        const QString connection = "pg-admin-" + name;
        bool made = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", connection);
            db.setConnectOptions(ConnInfo("postgres"));
            if (db.open())
                made = QSqlQuery(db).exec("CREATE DATABASE " + name);
            else
                m_error = db.lastError().text();
        }
        QSqlDatabase::removeDatabase(connection);
        return made ? name : QString();
    }

    // A new empty database owned by `role`, who must give `password` to connect over the
    // server's socket; empty when it cannot be made. Role and password are the test's own
    // plain words, so they are written into the SQL as they are.
    QString CreatePasswordDatabase(const QString& role, const QString& password)
    {
        const QString name = CreateDatabase();
        if (name.isEmpty())
            return {};
        QFile rules(dataFolder() + "/pg_hba.conf");
        if (!rules.open(QIODevice::ReadOnly))
            return {};
        const QByteArray trusted = rules.readAll();
        rules.close();
        if (!rules.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        rules.write("local all " + role.toUtf8() + " scram-sha-256\n" + trusted);
        rules.close();
        const QString connection = "pg-admin-role-" + name;
        bool made = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", connection);
            db.setConnectOptions(ConnInfo("postgres"));
            if (db.open()) {
                QSqlQuery query(db);
                made = query.exec("CREATE ROLE " + role + " LOGIN PASSWORD '" + password + "'") &&
                       query.exec("ALTER DATABASE " + name + " OWNER TO " + role) &&
                       query.exec("SELECT pg_reload_conf()");
                if (!made)
                    m_error = query.lastError().text();
            } else {
                m_error = db.lastError().text();
            }
        }
        QSqlDatabase::removeDatabase(connection);
        // The server reads its rules again a moment after it is asked to.
        QThread::msleep(500);
        return made ? name : QString();
    }

private:
    QString dataFolder() const { return m_dir.path() + "/data"; }

    bool fail(const QString& error)
    {
        m_error = error;
        return false;
    }

    static QString binFolder()
    {
        const QDir versions("/usr/lib/postgresql");
        QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(found.begin(), found.end(),
                  [](const QString& a, const QString& b) { return a.toDouble() > b.toDouble(); });
        for (const QString& version : found) {
            const QString bin = versions.filePath(version + "/bin");
            if (QFile::exists(bin + "/initdb") && QFile::exists(bin + "/postgres"))
                return bin;
        }
        return QString();
    }

    // The user the server runs as: the system's own postgres user, else nobody.
    static std::optional<std::pair<uid_t, gid_t>> serverUser()
    {
        if (::geteuid() != 0)
            return std::nullopt;
        for (const char* name : {"postgres", "nobody"}) {
            if (const passwd* entry = ::getpwnam(name))
                return std::make_pair(entry->pw_uid, entry->pw_gid);
        }
        return std::nullopt;
    }

    bool becomeOwner()
    {
        const auto user = serverUser();
        if (user &&
            ::chown(QFile::encodeName(m_dir.path()).constData(), user->first, user->second) != 0)
            return fail(QStringLiteral("cannot give the server's folder to its user"));
        return true;
    }

    // setpriv's arguments that run `command` as the server's user, killed with the test when
    // `dieWithParent`.
    static QStringList asServerUser(const QStringList& command, bool dieWithParent)
    {
        QStringList arguments;
        if (const auto user = serverUser())
            arguments << "--reuid=" + QString::number(user->first)
                      << "--regid=" + QString::number(user->second) << "--clear-groups";
        if (dieWithParent)
            arguments << "--pdeathsig"
                      << "KILL";
        arguments << "--";
        return arguments + command;
    }

    bool run(const QStringList& command, QString& output)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(m_dir.path());
        process.start("setpriv", asServerUser(command, false));
        const bool done = process.waitForFinished(120000);
        output = QString::fromLocal8Bit(process.readAll());
        return done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    bool canConnect()
    {
        const QString connection = QStringLiteral("pg-ready-%1").arg(quintptr(this));
        bool open = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", connection);
            db.setConnectOptions(ConnInfo("postgres"));
            open = db.open();
        }
        QSqlDatabase::removeDatabase(connection);
        return open;
    }

    QTemporaryDir m_dir{QDir::tempPath() + "/kadrel-pg-XXXXXX"};
    QString m_bin;
    QProcess m_server;
    QString m_error;
};
