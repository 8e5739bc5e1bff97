#include "cloud_client/cloud_configuration.h"

#include <gtest/gtest.h>

namespace gateway::cloud_client {

namespace {

CloudConfiguration at(const char *url)
{
    CloudConfiguration configuration;
    configuration.baseUrl = QUrl(QString::fromLatin1(url));
    return configuration;
}

} // namespace

TEST(CloudConfiguration, IsBuiltInWhereNothingWasSet)
{
    const CloudConfiguration configuration = resolveCloudConfiguration({}, QStringLiteral("DEVICE"));

    EXPECT_EQ(configuration.baseUrl, QUrl(QStringLiteral("https://cloud.quorin.example")));
    EXPECT_EQ(configuration.kind, CloudKind::quorin);
    EXPECT_EQ(configuration.deviceId, QStringLiteral("DEVICE"));
    EXPECT_FALSE(reasonNotToConnect(configuration));
}

TEST(CloudConfiguration, TakesTheFlagBeforeTheEnvironmentBeforeTheDefaults)
{
    CloudSources sources;
    sources.urlDefault = QStringLiteral("https://default.example/");
    sources.kindDefault = QStringLiteral("dicomweb");
    EXPECT_EQ(resolveCloudConfiguration(sources, {}).baseUrl.host(), QStringLiteral("default.example"));
    EXPECT_EQ(resolveCloudConfiguration(sources, {}).kind, CloudKind::dicomweb);

    sources.environment.insert(QStringLiteral("QUORIN_CLOUD_URL"), QStringLiteral("https://env.example"));
    sources.environment.insert(QStringLiteral("QUORIN_CLOUD_KIND"), QStringLiteral("quorin"));
    EXPECT_EQ(resolveCloudConfiguration(sources, {}).baseUrl.host(), QStringLiteral("env.example"));
    EXPECT_EQ(resolveCloudConfiguration(sources, {}).kind, CloudKind::quorin);

    sources.urlFlag = QStringLiteral("https://flag.example");
    sources.kindFlag = QStringLiteral("dicomweb");
    EXPECT_EQ(resolveCloudConfiguration(sources, {}).baseUrl.host(), QStringLiteral("flag.example"));
    EXPECT_EQ(resolveCloudConfiguration(sources, {}).kind, CloudKind::dicomweb);
}

TEST(CloudConfiguration, SaysWhatIsWrongWithAnAddressOrAKind)
{
    for (const char *address :
         {"cloud.example", "ftp://cloud.example", "https://", "https://a:b@cloud.example"}) {
        CloudSources sources;
        sources.urlFlag = QString::fromLatin1(address);
        EXPECT_TRUE(resolveCloudConfiguration(sources, {}).problem) << address;
    }
    CloudSources sources;
    sources.kindFlag = QStringLiteral("ftp");
    EXPECT_EQ(reasonNotToConnect(resolveCloudConfiguration(sources, {})),
              QStringLiteral("The cloud kind \"ftp\" is unknown; it is \"quorin\" or \"dicomweb\"."));
}

TEST(CloudConfiguration, NeverTellsAPasswordInAnAddress)
{
    for (const char *address :
         {"https://ann:secret@cloud.example", "cloud://ann:secret@x", "ann:secret@x y"}) {
        CloudSources sources;
        sources.urlFlag = QString::fromLatin1(address);
        const CloudConfiguration configuration = resolveCloudConfiguration(sources, {});

        ASSERT_TRUE(configuration.problem) << address;
        EXPECT_FALSE(configuration.problem->contains(QStringLiteral("secret"))) << address;
        EXPECT_FALSE(configuration.baseUrl.toString().contains(QStringLiteral("secret"))) << address;
        EXPECT_FALSE(sessionKey(configuration).contains(QStringLiteral("secret"))) << address;
    }
}

TEST(CloudConfiguration, AllowsPlainHttpToThisMachineAlone)
{
    for (const char *own :
         {"http://127.0.0.1:8080", "http://127.3.2.1", "http://localhost/x", "http://[::1]:80"}) {
        EXPECT_FALSE(reasonNotToConnect(at(own))) << own;
    }
    for (const char *other : {"http://cloud.example", "http://127.0.0.1.evil.example", "http://10.0.0.1"}) {
        ASSERT_TRUE(reasonNotToConnect(at(other))) << other;
        EXPECT_TRUE(reasonNotToConnect(at(other))->contains(QStringLiteral("QUORIN_CLOUD_ALLOW_HTTP=1")));
    }
}

TEST(CloudConfiguration, AllowsPlainHttpElsewhereOnceItIsAskedFor)
{
    CloudSources sources;
    sources.urlFlag = QStringLiteral("http://archive.example:8042/dicom-web");
    EXPECT_TRUE(reasonNotToConnect(resolveCloudConfiguration(sources, {})));

    sources.environment.insert(QStringLiteral("QUORIN_CLOUD_ALLOW_HTTP"), QStringLiteral("1"));
    EXPECT_FALSE(reasonNotToConnect(resolveCloudConfiguration(sources, {})));
}

TEST(CloudConfiguration, KeepsSessionsOfDifferentServicesApart)
{
    CloudConfiguration archive = at("https://one.example");
    archive.kind = CloudKind::dicomweb;

    EXPECT_EQ(sessionKey(at("https://one.example")), sessionKey(at("https://one.example/")));
    EXPECT_NE(sessionKey(at("https://one.example")), sessionKey(at("https://two.example")));
    EXPECT_NE(sessionKey(at("https://one.example")), sessionKey(archive));
}

} // namespace gateway::cloud_client
