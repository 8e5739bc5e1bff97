#include "cloud_client/archive_extras.h"

#include "cloud_client/archive_session.h"
#include "cloud_client/archive_sign_in.h"
#include "cloud_client/qrn_stow_api.h"
#include "cloud_client/testing/client_fixture.h"
#include "cloud_client/testing/sample_files.h"
#include "platform/dicom/testing/identities.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace gateway::cloud_client::testing {

namespace {

constexpr auto kStored = R"({"00081199":{"vr":"SQ","Value":[{"00081155":{"vr":"UI","Value":["1.2.3"]}}]}})";

/// A service of an archive at an address of its own.
struct Place
{
    ScriptedHttpServer server{[](const ReceivedRequest &request) {
        return ScriptedHttpServer::answer(
            200, "application/dicom+json", request.method == "POST" ? QByteArray(kStored) : QByteArray("[]"));
    }};

    QByteArrayList targets() const
    {
        QByteArrayList targets;
        for (const ReceivedRequest &request : server.requests()) {
            targets.append(request.target);
        }
        return targets;
    }
};

/// An archive whose services are at three addresses, and a client that knows them.
struct ScatteredArchive
{
    Place storing, asking, giving;
    platform::testing::ManualClock clock;
    MemoryTokenStore store;
    QuorinApiClient client{configurationFor(storing.server.url(), CloudKind::dicomweb), store, clock};

    ScatteredArchive()
    {
        ArchiveSignIn signIn;
        signIn.method = ArchiveSignIn::Method::bearer;
        signIn.secret = QStringLiteral("abc");
        signIn.extras = {.queryRoot = asking.server.url().toString() + QStringLiteral("/qido/"),
                         .retrieveRoot = giving.server.url().toString() + QStringLiteral("/wado"),
                         .headers = {{"X-Api-Key", "a: secret"}, {"X-Tenant", "one"}}};
        client.networkSettings().setToken(sessionText(signIn));
    }
};

} // namespace

TEST(ArchiveExtras, SendEachRequestToTheRootOfItsService)
{
    ScatteredArchive archive;
    SampleFiles files;
    const QTemporaryDir folder;

    QrnStowAPI(archive.client)
        .upload(archive.client.session(), identified(files.dicom("1.2.3", 1 << 10)), QString(), {});
    askArchive(archive.client);
    EXPECT_THROW(QrnStowAPI(archive.client)
                     .retrieve(archive.client.session(),
                               platform::testing::identity("1.1", "1.2", "1.2.3"),
                               folder.filePath(QStringLiteral("fetched")),
                               1 << 20),
                 QuorinError); // an empty list is no instance

    EXPECT_EQ(archive.storing.targets(), QByteArrayList{"/studies"});
    EXPECT_EQ(archive.asking.targets(), QByteArrayList{"/qido/studies?limit=1"});
    EXPECT_EQ(archive.giving.targets(), QByteArrayList{"/wado/studies/1.1/series/1.2/instances/1.2.3"});
    for (const Place *place : {&archive.storing, &archive.asking, &archive.giving}) {
        const auto headers = place->server.requests().value(0).headers;
        EXPECT_EQ(headers.value("authorization"), "Bearer abc");
        EXPECT_EQ(headers.value("x-api-key"), "a: secret");
        EXPECT_EQ(headers.value("x-tenant"), "one");
    }
}

TEST(ArchiveExtras, TellWhetherWhoeverIsAwayIsAnotherServerThanImagesGoTo)
{
    const QUrl nobody = [] { return ScriptedHttpServer({}).url(); }(); // its port is free again
    ScatteredArchive archive;
    const auto isElsewhere = [&](const QUrl &base) {
        platform::testing::ManualClock clock;
        MemoryTokenStore store;
        QuorinApiClient client(configurationFor(base, CloudKind::dicomweb), store, clock);
        ArchiveSignIn signIn;
        signIn.method = ArchiveSignIn::Method::bearer;
        signIn.secret = QStringLiteral("abc");
        signIn.extras.queryRoot = nobody.toString() + QStringLiteral("/qido");
        client.networkSettings().setToken(sessionText(signIn));
        const auto error = errorOf<AFError>([&client] { askArchive(client); });
        EXPECT_TRUE(error && error->noAnswer == NoAnswer::notReachable);
        return error && error->isOfAnotherServer;
    };

    EXPECT_TRUE(isElsewhere(archive.storing.server.url()));
    EXPECT_FALSE(isElsewhere(nobody));
}

TEST(ArchiveExtras, SendNothingOverPlainHttpToAnotherMachine)
{
    ScatteredArchive archive;
    ArchiveSignIn signIn = archiveSignIn(*archive.client.networkSettings().token());
    signIn.extras.queryRoot = QStringLiteral("http://archive.example");
    archive.client.networkSettings().setToken(sessionText(signIn));

    const auto error = errorOf<AFError>([&archive] { askArchive(archive.client); });

    ASSERT_TRUE(error);
    EXPECT_EQ(error->noAnswer, NoAnswer::badAddress);
}

TEST(ArchiveExtras, AreReadFromLines)
{
    EXPECT_EQ(headersIn("X-Api-Key:  abc: d \r\n\n X-Other :e\n"),
              (QList<ArchiveHeader>{{"X-Api-Key", "abc: d"}, {"X-Other", "e"}}));
    EXPECT_EQ(headersIn("no header"), std::nullopt);
    EXPECT_EQ(headersIn(": nameless"), std::nullopt);
}

TEST(ArchiveExtras, TellWhyTheyCannotBeUsedWithoutWhatIsSecret)
{
    QList<ArchiveHeader> tooMany;
    for (int number = 0; number < 17; ++number) {
        tooMany.append({"X-" + QByteArray::number(number), "v"});
    }
    const ArchiveExtras bad[] = {{.queryRoot = QStringLiteral("http://archive.example/qido")},
                                 {.queryRoot = QStringLiteral("https://ann:secret@archive.example")},
                                 {.retrieveRoot = QStringLiteral("ftp://archive.example")},
                                 {.retrieveRoot = QStringLiteral("https://archive.example/?a=secret")},
                                 {.headers = {{"Authorization", "secret"}}},
                                 {.headers = {{"content-LENGTH", "1"}}},
                                 {.headers = {{"X Key", "secret"}}},
                                 {.headers = {{"X-Key", "secret\r\nX-Evil: 1"}}},
                                 {.headers = {{"X-Key", ""}}},
                                 {.headers = {{"X-Key", QByteArray(5000, 's')}}},
                                 {.headers = tooMany}};
    for (const ArchiveExtras &extras : bad) {
        const std::optional<QString> issue = issueWith(extras, false);
        ASSERT_TRUE(issue);
        EXPECT_FALSE(issue->contains(QStringLiteral("secret")));
    }
    EXPECT_EQ(issueWith({.queryRoot = QStringLiteral("https://archive.example/qido"),
                         .retrieveRoot = QStringLiteral("http://127.0.0.1:8042/wado"),
                         .headers = {{"X-Key", "abc d"}}},
                        false),
              std::nullopt);
}

} // namespace gateway::cloud_client::testing
