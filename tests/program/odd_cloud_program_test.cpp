// The gateway before something that isn't its cloud, or that says odd things.

#include "cloud_client/testing/scripted_http_server.h"
#include "tests/support/gateway_process.h"

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

namespace gateway::testing {

namespace {

using cloud_client::testing::ReceivedRequest;
using cloud_client::testing::ScriptedHttpServer;

/// A home whose cloud is a server that says anything.
struct OddCloud : ::testing::Test
{
    /// Sets the home up for a server, before a gateway is started.
    void pointAt(const ScriptedHttpServer &server, const QString &kind = QStringLiteral("quorin"))
    {
        m_home.environment().insert(QStringLiteral("QUORIN_CLOUD_URL"), server.url().toString());
        m_home.environment().insert(QStringLiteral("QUORIN_CLOUD_KIND"), kind);
    }

    ProgramResult signIn() const
    {
        return m_home.run({QStringLiteral("sign-in"), QStringLiteral("--email"), QStringLiteral("mod1")},
                          "password\n");
    }

    /// The session as `status` tells it, once its state is this one.
    QJsonObject awaitSession(const QString &state) const
    {
        for (int turn = 0; turn < kManyTurns; ++turn) {
            const QJsonObject session = m_home.status().value(QStringLiteral("session")).toObject();
            if (session.value(QStringLiteral("state")).toString() == state) {
                return session;
            }
        }
        ADD_FAILURE() << "the session never became " << state.toStdString();
        return {};
    }

    GatewayHome m_home;

private:
    static constexpr int kManyTurns = 500; // each a command of its own
};

bool isOneLine(const QString &text)
{
    return text.endsWith(u'\n') && text.count(u'\n') == 1;
}

} // namespace

TEST_F(OddCloud, AWebPageNeitherSignsInNorCountsAsOnline)
{
    const ScriptedHttpServer hotel([](const ReceivedRequest &) {
        return ScriptedHttpServer::answer(200, "text/html", "<html>Welcome, room 12</html>");
    });
    for (const char *kind : {"quorin", "dicomweb"}) {
        pointAt(hotel, QString::fromLatin1(kind));
        const RunningGateway gateway(m_home);

        const ProgramResult signedIn = signIn();

        EXPECT_EQ(signedIn.exitCode, 1) << kind;
        EXPECT_TRUE(signedIn.error.contains(QStringLiteral("web page came from 127.0.0.1 (status 200)")))
            << signedIn.error.toStdString();
        const QJsonObject cloud = m_home.status().value(QStringLiteral("cloud")).toObject();
        EXPECT_FALSE(cloud.value(QStringLiteral("online")).toBool(true)) << kind;
        EXPECT_TRUE(cloud.value(QStringLiteral("lastError")).toString().contains(QStringLiteral("web page")));
        EXPECT_FALSE(m_home.status()[u"session"][u"signedIn"].toBool()) << kind;
    }
}

TEST_F(OddCloud, AnArchiveThatTakesImagesAndNoQueriesCanBeUsed)
{
    const ScriptedHttpServer archive([](const ReceivedRequest &request) {
        return ScriptedHttpServer::answer(request.method == "POST" ? 400 : 405);
    });
    pointAt(archive, QStringLiteral("dicomweb"));
    const RunningGateway gateway(m_home);

    const ProgramResult signedIn = signIn();

    EXPECT_EQ(signedIn.exitCode, 0) << signedIn.error.toStdString();
    EXPECT_TRUE(signedIn.out.contains(QStringLiteral("could not be checked"))) << signedIn.out.toStdString();
    const QJsonObject status = m_home.status();
    EXPECT_TRUE(status[u"session"][u"signedIn"].toBool());
    EXPECT_TRUE(status[u"cloud"][u"online"].toBool());
}

TEST_F(OddCloud, AnAddressWithAWrongPathIsNotOnline)
{
    const ScriptedHttpServer archive([](const ReceivedRequest &) { return ScriptedHttpServer::answer(404); });
    pointAt(archive, QStringLiteral("dicomweb"));
    const RunningGateway gateway(m_home);

    const QJsonObject cloud = m_home.status()[u"cloud"].toObject();

    EXPECT_FALSE(cloud[u"online"].toBool(true));
    EXPECT_TRUE(cloud[u"lastError"].toString().contains(
        QStringLiteral("path of the archive's address may be wrong")));
}

TEST_F(OddCloud, AnArchiveThatRefusesThePasswordForAWhileGetsItAgain)
{
    std::atomic<bool> isRefusing = false;
    const ScriptedHttpServer archive([&isRefusing](const ReceivedRequest &) {
        return isRefusing ? ScriptedHttpServer::answer(401, {}, {}, "WWW-Authenticate: Basic realm=\"x\"\r\n")
                          : ScriptedHttpServer::answer(200, "application/dicom+json", "[]");
    });
    pointAt(archive, QStringLiteral("dicomweb"));
    {
        RunningGateway gateway(m_home);
        EXPECT_EQ(signIn().exitCode, 0);
        gateway.end(SIGTERM);
    }

    isRefusing = true;
    {
        RunningGateway gateway(m_home);
        const QJsonObject session = awaitSession(QStringLiteral("credentialsRefused"));
        EXPECT_TRUE(session.value(QStringLiteral("signedIn")).toBool());
        EXPECT_EQ(session.value(QStringLiteral("label")).toString(), QStringLiteral("mod1"));
        EXPECT_FALSE(session.value(QStringLiteral("since")).toString().isEmpty());
        gateway.end(SIGTERM);
    }

    isRefusing = false;
    const RunningGateway gateway(m_home);
    EXPECT_TRUE(awaitSession(QStringLiteral("signedIn")).value(QStringLiteral("signedIn")).toBool());
}

TEST_F(OddCloud, ItsWordsReachATerminalCleanAndCutAndAStatusNotAtAll)
{
    const QByteArray problem =
        R"({"kind": 1, "detail": "\u001b[2JNo room\nfor \u202eDoe^Jane.)" + QByteArray(9'000, 'x') + "\"}";
    const ScriptedHttpServer service([&problem](const ReceivedRequest &) {
        return ScriptedHttpServer::answer(401, "application/problem+json", problem);
    });
    pointAt(service);
    const RunningGateway gateway(m_home);

    const ProgramResult signedIn = signIn();

    EXPECT_EQ(signedIn.exitCode, 1);
    EXPECT_TRUE(signedIn.error.startsWith(QStringLiteral("No room for Doe^Jane.xxx")))
        << signedIn.error.toStdString();
    EXPECT_TRUE(isOneLine(signedIn.error));
    EXPECT_LE(signedIn.error.size(), 301);
    const QString lastError = m_home.status()[u"cloud"][u"lastError"].toString();
    EXPECT_TRUE(lastError.contains(QStringLiteral("status 401"))) << lastError.toStdString();
    EXPECT_FALSE(lastError.contains(QStringLiteral("Doe")));
}

TEST_F(OddCloud, AnAddressWithAPasswordIsRefusedAndNowhereShown)
{
    m_home.environment().insert(QStringLiteral("QUORIN_CLOUD_URL"),
                                QStringLiteral("http://ann:secret@127.0.0.1:9"));
    const ProgramResult started = m_home.run({QStringLiteral("--headless")});
    const ProgramResult set = m_home.run({QStringLiteral("settings"),
                                          QStringLiteral("set"),
                                          QStringLiteral("QuorinAPI.BaseURL"),
                                          QStringLiteral("https://ann:secret@cloud.example")});

    EXPECT_EQ(started.exitCode, 2);
    EXPECT_TRUE(started.error.contains(QStringLiteral("sign in instead"))) << started.error.toStdString();
    EXPECT_EQ(set.exitCode, 1);
    const QString all = started.error + started.out + set.error + set.out;
    EXPECT_FALSE(all.contains(QStringLiteral("secret"))) << all.toStdString();
}

} // namespace gateway::testing
