#include "cloud_client/archive_sign_in.h"

#include "cloud_client/testing/pem_samples.h"

#include <QtCore/QSet>

#include <gtest/gtest.h>

namespace gateway::cloud_client {

namespace {

ArchiveSignIn signInBy(ArchiveSignIn::Method method)
{
    ArchiveSignIn signIn;
    signIn.method = method;
    return signIn;
}

ArchiveSignIn pair(const QString &user, const QString &password)
{
    ArchiveSignIn signIn = signInBy(ArchiveSignIn::Method::basic);
    signIn.userName = user;
    signIn.secret = password;
    return signIn;
}

ArchiveSignIn client()
{
    ArchiveSignIn signIn = signInBy(ArchiveSignIn::Method::clientCredentials);
    signIn.secret = QStringLiteral("s3cret");
    signIn.client = {.issuer = QStringLiteral("https://id.example/realm"),
                     .tokenEndpoint = {},
                     .id = QStringLiteral("gateway"),
                     .scope = QStringLiteral("store query"),
                     .audience = QStringLiteral("archive"),
                     .secretIn = OAuthClient::SecretIn::body};
    return signIn;
}

ArchiveSignIn device()
{
    ArchiveSignIn signIn = client();
    signIn.method = ArchiveSignIn::Method::device;
    signIn.secret.clear();
    signIn.client.deviceEndpoint = QStringLiteral("https://id.example/device");
    signIn.holder = QStringLiteral("h1");
    return signIn;
}

ArchiveSignIn bearer(const QString &token)
{
    ArchiveSignIn signIn = signInBy(ArchiveSignIn::Method::bearer);
    signIn.secret = token;
    return signIn;
}

ArchiveSignIn certified(const testing::PemSample &sample)
{
    ArchiveSignIn signIn;
    signIn.certificate = {sample.certificate, sample.key};
    return signIn;
}

/// Nobody, but for a header.
ArchiveSignIn keyed(const QByteArray &key)
{
    ArchiveSignIn signIn;
    signIn.extras = {.queryRoot = QStringLiteral("https://archive.example/qido"),
                     .retrieveRoot = {},
                     .headers = {{"X-Api-Key", key}}};
    return signIn;
}

QString tokenSaying(const QByteArray &claims)
{
    return QString::fromLatin1(
        "e30." + claims.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) + ".sig");
}

/// A JSON Web Token, as `number` of those that were made out to its holder.
QString tokenOf(const QByteArray &holder, const QByteArray &number)
{
    return tokenSaying(R"({"iss":"https://id.example","sub":")" + holder + R"(","jti":")" + number + "\"}");
}

QString account(const ArchiveSignIn &signIn)
{
    return accountName(sessionText(signIn));
}

} // namespace

TEST(ArchiveSignIn, IsTheSameAfterItWasKept)
{
    ArchiveSignIn file = signInBy(ArchiveSignIn::Method::tokenFile);
    file.tokenFile = QStringLiteral("/run/token");
    ArchiveSignIn both = pair(QStringLiteral("ann"), QStringLiteral("p:w"));
    both.certificate = {"-----BEGIN CERTIFICATE-----\n", "-----BEGIN PRIVATE KEY-----\n"};

    for (const ArchiveSignIn &signIn : {ArchiveSignIn(),
                                        pair(QStringLiteral("ann"), QStringLiteral("p:w")),
                                        bearer(QStringLiteral("a-token")),
                                        file,
                                        client(),
                                        device(),
                                        both,
                                        keyed("abc")}) {
        EXPECT_EQ(archiveSignIn(sessionText(signIn)), signIn) << sessionText(signIn).toStdString();
    }
}

TEST(ArchiveSignIn, OfAPairAloneIsKeptAsBasicEncodesIt)
{
    EXPECT_EQ(sessionText(pair(QStringLiteral("ann"), QStringLiteral("pw"))).toLatin1(),
              QByteArray("ann:pw").toBase64());
    EXPECT_EQ(sessionText(ArchiveSignIn()), QString::fromLatin1(kNoPairSession));
}

TEST(ArchiveSignIn, ThatCannotBeReadIsNotTakenForOneOfNobody)
{
    for (const char *kept : {R"({"method":)",
                             R"({"method":"telepathy","secret":"s3cret"})",
                             R"({"secret":"s3cret"})",
                             R"({"method":"oauth2","clientId":"gw","secret":"s3cret","secretIn":"smoke"})"}) {
        const ArchiveSignIn signIn = archiveSignIn(QString::fromLatin1(kept));
        EXPECT_EQ(signIn.method, ArchiveSignIn::Method::unknown) << kept;
        EXPECT_TRUE(issueWith(signIn)) << kept;
    }
}

TEST(ArchiveSignIn, NamesWhomATokenWasMadeOutToInNoWordsOfTheirs)
{
    EXPECT_EQ(holderOf(tokenOf("me", "1")), holderOf(tokenOf("me", "2")));
    EXPECT_NE(holderOf(tokenOf("me", "1")), holderOf(tokenOf("you", "1")));
    EXPECT_FALSE(holderOf(tokenOf("me", "1")).contains(QStringLiteral("me")));
    EXPECT_EQ(holderOf(QStringLiteral("opaque")), QString());
}

TEST(ArchiveSignIn, NamesAnAccountThatOutlivesItsSecret)
{
    ArchiveSignIn renewedClient = client();
    renewedClient.secret = QStringLiteral("another");
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);

    EXPECT_EQ(account(renewedClient), account(client()));
    EXPECT_EQ(account(pair(QStringLiteral("ann"), QStringLiteral("new"))), QStringLiteral("ann"));
    EXPECT_EQ(account(bearer(tokenOf("me", "1"))), account(bearer(tokenOf("me", "2"))));
    EXPECT_EQ(account(certified(testing::makePemSample(now, now.addDays(1)))),
              account(certified(testing::makePemSample(now.addDays(1), now.addDays(2)))));
    EXPECT_EQ(accountName(QString::fromLatin1(kNoPairSession)), QString());
    EXPECT_EQ(accountName(QString()), QString());
}

TEST(ArchiveSignIn, NamesNoTwoAccountsAlike)
{
    ArchiveSignIn otherService = client();
    otherService.client.issuer = QStringLiteral("https://id.example/realm-of-others");
    ArchiveSignIn otherAudience = client();
    otherAudience.client.audience = QStringLiteral("archive of others");
    ArchiveSignIn file = signInBy(ArchiveSignIn::Method::tokenFile);
    file.tokenFile = QStringLiteral("/run/token");
    ArchiveSignIn otherFile = file;
    otherFile.tokenFile = QStringLiteral("/run/token-of-others");
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    const testing::PemSample sample = testing::makePemSample(now, now.addDays(1));
    ArchiveSignIn certifiedPair = pair(QStringLiteral("ann"), QStringLiteral("pw"));
    certifiedPair.certificate = {sample.certificate, sample.key};

    ArchiveSignIn otherHolder = device();
    otherHolder.holder = QStringLiteral("h2");

    QSet<QString> names;
    const QList<ArchiveSignIn> all{ArchiveSignIn(),
                                   pair(QStringLiteral("ann"), QStringLiteral("pw")),
                                   pair(QStringLiteral("gateway"), QStringLiteral("pw")),
                                   client(),
                                   otherService,
                                   otherAudience,
                                   device(),
                                   otherHolder,
                                   bearer(QStringLiteral("one-token")),
                                   bearer(QStringLiteral("another-token")),
                                   bearer(tokenOf("me", "1")),
                                   bearer(tokenOf("you", "1")),
                                   file,
                                   otherFile,
                                   certified(sample),
                                   certified(testing::makePemSample(now, now.addDays(1), 0, "gateway two")),
                                   certified(testing::makePemSample(now, now.addDays(1), 0, "one", "site")),
                                   certified(testing::makePemSample(now, now.addDays(1), 0, "two", "site")),
                                   certified(testing::makePemSample(now, now.addDays(1), 0, "two", "other")),
                                   certifiedPair,
                                   keyed("s3cret one"),
                                   keyed("s3cret two")};
    for (const ArchiveSignIn &signIn : all) {
        names.insert(account(signIn));
        EXPECT_FALSE(!signIn.secret.isEmpty() && account(signIn).contains(signIn.secret));
        EXPECT_FALSE(account(signIn).contains(QStringLiteral("s3cret")));
    }

    EXPECT_EQ(names.size(), all.size());
}

TEST(ArchiveSignIn, TakesNoTwoTokensForOneHoldersThatDoNotSayWhoseTheyAre)
{
    const std::pair<const char *, const char *> others[] = {
        {R"({"iss":"i","aud":"a","jti":"key of one"})", R"({"iss":"i","aud":"a","jti":"key of two"})"},
        {R"({"sub":"me","jti":"1"})", R"({"sub":"me","jti":"2"})"},
        {R"({"iss":"i","sub":"","jti":"1"})", R"({"iss":"i","sub":"","jti":"2"})"},
        {R"({"iss":"i","sub":18446744073709551001})", R"({"iss":"i","sub":18446744073709551002})"},
        {R"({"iss":"i","sub":"s","org":18446744073709551001})",
         R"({"iss":"i","sub":"s","org":18446744073709551002})"},
        {R"({"iss":"i","sub":"s","at":{"orgs":[18446744073709551001]}})",
         R"({"iss":"i","sub":"s","at":{"orgs":[18446744073709551002]}})"}};
    for (const auto &[one, two] : others) {
        EXPECT_NE(account(bearer(tokenSaying(one))), account(bearer(tokenSaying(two)))) << one;
    }
    const char *renewed[] = {R"({"iss":"i","sub":"s","org":7,"at":["x",true,null],"iat":1})",
                             R"({"iss":"i","sub":"s","org":7,"at":["x",true,null],"iat":2})"};
    EXPECT_EQ(account(bearer(tokenSaying(renewed[0]))), account(bearer(tokenSaying(renewed[1]))));
}

TEST(ArchiveSignIn, TellsHoldersApartWhomACertificateNamesBesideItsSubjectAlone)
{
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    const auto nameOf = [&](const QByteArray &holder, const QByteArray &alternative, int days = 1) {
        return account(certified(testing::makePemSample(
            now.addDays(days - 1), now.addDays(days), 0, holder, "authority", alternative)));
    };

    EXPECT_NE(nameOf("", "URI:spiffe://site/a"), nameOf("", "URI:spiffe://site/b"));
    EXPECT_NE(nameOf("gateway", "DNS:a.example"), nameOf("gateway", "DNS:b.example"));
    EXPECT_NE(nameOf("gateway", "DNS:a.example"), nameOf("gateway", ""));
    EXPECT_EQ(nameOf("", "URI:spiffe://site/a"), nameOf("", "URI:spiffe://site/a", 2)) << "renewed";
    EXPECT_NE(nameOf("", ""), nameOf("", "")) << "nobody's names";
}

TEST(ArchiveSignIn, KeepsWhatStandsBesideItsMethodUnlessItBringsAnother)
{
    ArchiveSignIn before = keyed("one");
    before.certificate = {"chain", "key"};
    ArchiveSignIn plain = pair(QStringLiteral("ann"), QStringLiteral("pw"));
    ArchiveSignIn other = keyed("two");
    other.extras.queryRoot = QStringLiteral("https://archive.example/new");

    keepBesides(plain, before);
    keepBesides(other, before);

    EXPECT_EQ(plain.method, ArchiveSignIn::Method::basic);
    EXPECT_EQ(plain.certificate, before.certificate);
    EXPECT_EQ(plain.extras, before.extras);
    EXPECT_EQ(other.extras.headers.value(0).value, "two");
    EXPECT_EQ(other.extras.queryRoot, QStringLiteral("https://archive.example/new"));
}

TEST(ArchiveSignIn, TellsWhatKeepsItFromBeingTried)
{
    ArchiveSignIn spaced = signInBy(ArchiveSignIn::Method::bearer);
    spaced.secret = QStringLiteral("two words");
    ArchiveSignIn relative = signInBy(ArchiveSignIn::Method::tokenFile);
    relative.tokenFile = QStringLiteral("token");
    ArchiveSignIn placeless = client();
    placeless.client.issuer.clear();
    ArchiveSignIn keyless = client();
    keyless.client.secretIn = OAuthClient::SecretIn::assertion;
    ArchiveSignIn uncertified = client();
    uncertified.client.secretIn = OAuthClient::SecretIn::certificate;
    ArchiveSignIn codeless = device();
    codeless.client.issuer.clear();
    codeless.client.tokenEndpoint = QStringLiteral("https://id.example/token");
    codeless.client.deviceEndpoint.clear();

    EXPECT_EQ(issueWith(client()), std::nullopt);
    EXPECT_EQ(issueWith(device()), std::nullopt);
    EXPECT_EQ(issueWith(ArchiveSignIn()), std::nullopt);
    for (const ArchiveSignIn &signIn : {spaced,
                                        relative,
                                        placeless,
                                        keyless,
                                        uncertified,
                                        codeless,
                                        pair(QStringLiteral("a:b"), QStringLiteral("pw")),
                                        pair(QStringLiteral("ann"), QString())}) {
        const std::optional<QString> issue = issueWith(signIn);
        ASSERT_TRUE(issue);
        EXPECT_TRUE(signIn.secret.isEmpty() || !issue->contains(signIn.secret));
    }
}

} // namespace gateway::cloud_client
