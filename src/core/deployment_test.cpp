#include "core/deployment.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace gateway::core {

namespace {

const QByteArray kKey = QByteArray(32, 'k');

struct Deployments : ::testing::Test
{
    QString write(const QString &name, const QByteArray &content) const
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }

    Deployment reading(const QByteArray &content) const
    {
        return readDeployment({write(QStringLiteral("a.json"), content)});
    }

    static QByteArray channel(const QByteArray &feed, const QByteArray &key = kKey.toBase64())
    {
        return R"({"updates": {"feed": ")" + feed + R"(", "publicKey": ")" + key + R"("}})";
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(Deployments, WithoutAFileSayNothing)
{
    const Deployment read = readDeployment({folder.filePath(QStringLiteral("none.json"))});

    EXPECT_FALSE(read.updates);
    EXPECT_TRUE(read.storePage.isEmpty());
    EXPECT_TRUE(read.supportEmail.isEmpty());
    EXPECT_TRUE(read.problems.isEmpty());
}

TEST_F(Deployments, NameTheFeedAndTheKeyOfItsMaker)
{
    const Deployment read = reading(channel("https://updates.example/feed.json"));

    ASSERT_TRUE(read.updates);
    EXPECT_EQ(read.updates->feed, QUrl(QStringLiteral("https://updates.example/feed.json")));
    EXPECT_EQ(read.updates->publicKey, kKey);
    EXPECT_TRUE(read.problems.isEmpty());
}

TEST_F(Deployments, NameTheStorePageAndTheAddressOfSupport)
{
    const Deployment read =
        reading(R"({"storePage": "https://store.example/lens", "supportEmail": "help@site.example"})");

    EXPECT_EQ(read.storePage, QUrl(QStringLiteral("https://store.example/lens")));
    EXPECT_EQ(read.supportEmail, QStringLiteral("help@site.example"));
    EXPECT_FALSE(read.updates);
    EXPECT_TRUE(read.problems.isEmpty());
}

TEST_F(Deployments, AreTheFirstFileThatIsThere)
{
    const QString none = folder.filePath(QStringLiteral("none.json"));
    const QString first = write(QStringLiteral("a.json"), "{}");
    const QString second = write(QStringLiteral("b.json"), channel("https://updates.example/feed.json"));

    EXPECT_FALSE(readDeployment({none, first, second}).updates);
    EXPECT_TRUE(readDeployment({none, second, first}).updates);
}

TEST_F(Deployments, OfTheSystemCountBeforeThoseBesideTheProgram)
{
    EXPECT_EQ(deploymentFiles(QStringLiteral("/opt/quorin/bin")),
              (QStringList{QStringLiteral("/etc/quorin-gateway/deployment.json"),
                           QStringLiteral("/opt/quorin/bin/deployment.json")}));
}

TEST_F(Deployments, ThatCannotBeUnderstoodSayWhy)
{
    for (const QByteArray &content : {QByteArray(""),
                                      QByteArray("<html>"),
                                      QByteArray("[]"),
                                      QByteArray(R"({"storePage": "https://store.example")"),
                                      QByteArray(R"({"updates": 7})"),
                                      channel("http://updates.example/feed.json"),
                                      channel("ftp://updates.example/feed.json"),
                                      channel("https://updates.example/feed.json", "AAAA"),
                                      channel("https://updates.example/feed.json", "")}) {
        const Deployment read = reading(content);

        EXPECT_FALSE(read.updates) << content.toStdString();
        EXPECT_EQ(read.problems.size(), 1) << content.toStdString();
    }
}

TEST_F(Deployments, ThatCannotBeReadSayWhy)
{
    const QString directory = folder.filePath(QStringLiteral("deployment.json"));
    ASSERT_TRUE(QDir().mkpath(directory));

    EXPECT_EQ(readDeployment({directory}).problems,
              QStringList{QStringLiteral("The deployment file %1 can't be read.").arg(directory)});
}

TEST_F(Deployments, LeaveOutAPageThatIsNone)
{
    for (const QByteArray &page : {QByteArray(R"("ftp://store.example")"),
                                   QByteArray(R"("file:///etc/passwd")"),
                                   QByteArray(R"("javascript:void")"),
                                   QByteArray(R"("store.example")"),
                                   QByteArray(R"("https://user:word@store.example")"),
                                   QByteArray(R"("")"),
                                   QByteArray("7"),
                                   QByteArray("null")}) {
        const Deployment read = reading(R"({"storePage": )" + page + "}");

        EXPECT_TRUE(read.storePage.isEmpty()) << page.toStdString();
        EXPECT_EQ(read.problems.size(), 1) << page.toStdString();
    }
}

TEST_F(Deployments, LeaveOutAnAddressThatIsNoSingleOne)
{
    for (const QByteArray &email : {QByteArray(R"("nobody")"),
                                    QByteArray(R"("@site.example")"),
                                    QByteArray(R"("help@")"),
                                    QByteArray(R"("a@b.example, c@d.example")"),
                                    QByteArray(R"("a@b@c.example")"),
                                    QByteArray(R"("a@b.example?attach=/etc/passwd")"),
                                    QByteArray(R"("a b@c.example")"),
                                    QByteArray(R"("a@b.example\nBcc:c")"),
                                    QByteArray("[]")}) {
        const Deployment read = reading(R"({"supportEmail": )" + email + "}");

        EXPECT_TRUE(read.supportEmail.isEmpty()) << email.toStdString();
        EXPECT_EQ(read.problems.size(), 1) << email.toStdString();
    }
}

TEST_F(Deployments, KeepWhatIsRightBesideWhatIsWrong)
{
    const Deployment read =
        reading(R"({"updates": 7, "storePage": "ftp://store.example", "supportEmail": "help@site.example"})");

    EXPECT_EQ(read.supportEmail, QStringLiteral("help@site.example"));
    EXPECT_EQ(read.problems.size(), 2);
}

} // namespace gateway::core
