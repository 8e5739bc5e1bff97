#include "terminal/instance/settings_catalogue.h"

#include "core/dcm_listener_settings.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace gateway::terminal {
namespace {

class Catalogue : public ::testing::Test
{
protected:
    /// The sentence with which a value is refused; empty when it is taken.
    QString refusal(const QString &key, const QString &value) { return m_catalogue.set(key, value).issue; }

    QTemporaryDir m_home;
    platform::UserDefaults m_defaults{m_home.filePath(u"defaults.sqlite"_qs)};
    core::Settings m_settings{m_defaults};
    SettingsCatalogue m_catalogue{m_settings, m_defaults, SettingsDisk::here()};
};

TEST_F(Catalogue, ShowsTheDefaultsOfAnEmptyHome)
{
    EXPECT_EQ(m_catalogue.get(u"ListenerSettings.port"_qs), u"1115"_qs);
    EXPECT_EQ(m_catalogue.get(u"ListenerSettings.timeout"_qs), u"30"_qs);
    EXPECT_EQ(m_catalogue.get(u"ListenerSettings.associationsPerAddress"_qs), u"128"_qs);
    EXPECT_EQ(m_catalogue.get(u"ListenerSettings.isEnabled"_qs), u"true"_qs);
    EXPECT_EQ(m_catalogue.get(u"ListenerSettings.syntax"_qs), u"2"_qs);
    EXPECT_EQ(m_catalogue.get(u"wadoLimit"_qs), u"2"_qs);
    EXPECT_EQ(m_catalogue.get(u"quorinCloudCompressToLS"_qs), u"true"_qs);
    EXPECT_EQ(m_catalogue.get(u"GatewayAutoDeleteMode"_qs), u"never"_qs);
    EXPECT_EQ(m_catalogue.get(u"GatewayAutoDeleteValue"_qs), QString());
}

TEST_F(Catalogue, KeepsEveryValueThatItTakes)
{
    const QList<QPair<QString, QString>> changes{
        {u"ListenerSettings.aeTitle"_qs, u"GATE"_qs},
        {u"ListenerSettings.port"_qs, u"11112"_qs},
        {u"ListenerSettings.timeout"_qs, u"600"_qs},
        {u"ListenerSettings.associationsPerAddress"_qs, u"256"_qs},
        {u"ListenerSettings.syntax"_qs, u"24"_qs},
        {u"ListenerSettings.isEnabled"_qs, u"false"_qs},
        {u"ListenerSettings.advertiseWithBonjour"_qs, u"false"_qs},
        {u"ListenerDestinationFolder"_qs, m_home.path()},
        {u"advertiseWithBonjour"_qs, u"true"_qs},
        {u"QuorinAPI.BaseURL"_qs, u"https://cloud.example/base"_qs},
        {u"QuorinAPI.Kind"_qs, u"dicomweb"_qs},
        {u"QuorinAPI.Proxy"_qs, u"http://proxy.example:3128"_qs},
        {u"QuorinRetrieveMode"_qs, u"1"_qs},
        {u"GatewayLogLimitMiB"_qs, u"500"_qs},
        {u"QuorinGateway.appearance"_qs, u"light"_qs},
        {u"wadoLimit"_qs, u"10"_qs},
        {u"quorinCloudBatchEnabled"_qs, u"false"_qs},
        {u"quorinCloudBatchUploadCount"_qs, u"32"_qs},
        {u"quorinCloudCompressToLS"_qs, u"false"_qs},
        {u"GatewayAutoDeleteValue"_qs, u"30"_qs},
        {u"GatewayAutoDeleteMode"_qs, u"days"_qs},
        {u"GatewayUpdater.AutomaticallyChecks"_qs, u"false"_qs},
    };

    for (const auto &[key, value] : changes) {
        EXPECT_EQ(refusal(key, value), QString()) << key.toStdString();
        EXPECT_EQ(m_catalogue.get(key), value) << key.toStdString();
    }
}

TEST_F(Catalogue, RefusesWhatTheScreensRefuseAndChangesNothing)
{
    EXPECT_EQ(refusal(u"ListenerSettings.port"_qs, u"65536"_qs),
              u"Port must be a number between 1 and 65535."_qs);
    EXPECT_EQ(refusal(u"ListenerSettings.timeout"_qs, u"601"_qs),
              u"Timeout must be a number between 1 and 600."_qs);
    EXPECT_EQ(refusal(u"ListenerSettings.aeTitle"_qs, u" "_qs), u"AE Title is required."_qs);
    for (const auto &[key, value] : QList<QPair<QString, QString>>{
             {u"ListenerSettings.associationsPerAddress"_qs, u"0"_qs},
             {u"ListenerSettings.associationsPerAddress"_qs, u"257"_qs},
             {u"ListenerSettings.syntax"_qs, u"3"_qs},
             {u"ListenerSettings.syntax"_qs, u""_qs},
             {u"ListenerSettings.isEnabled"_qs, u"yes"_qs},
             {u"ListenerDestinationFolder"_qs, u"/no"_qs},
             {u"QuorinAPI.BaseURL"_qs, u"ftp://x"_qs},
             {u"QuorinAPI.BaseURL"_qs, u"https://"_qs},
             {u"QuorinAPI.BaseURL"_qs, u"https://ann:secret@cloud.example"_qs},
             {u"QuorinAPI.BaseURL"_qs, u"https://cloud.example/?a=b"_qs},
             {u"QuorinAPI.Kind"_qs, u"s3"_qs},
             {u"QuorinAPI.CertificateFile"_qs, u"/nowhere/at/all.pem"_qs},
             {u"QuorinAPI.CertificateFile"_qs, m_home.filePath(u"defaults.sqlite"_qs)},
             {u"QuorinAPI.Proxy"_qs, u"proxy.example"_qs},
             {u"QuorinAPI.Proxy"_qs, u"http://proxy.example"_qs},
             {u"QuorinAPI.Proxy"_qs, u"http://ann:secret@proxy.example:3128"_qs},
             {u"GatewayLogLimitMiB"_qs, u"49"_qs},
             {u"GatewayLogLimitMiB"_qs, u"much"_qs},
             {u"QuorinGateway.appearance"_qs, u"pink"_qs},
             {u"wadoLimit"_qs, u"3"_qs},
             {u"quorinCloudBatchUploadCount"_qs, u"0"_qs},
             {u"GatewayAutoDeleteMode"_qs, u"years"_qs},
             {u"GatewayUpdater.AutomaticallyChecks"_qs, u"sometimes"_qs},
             {u"GatewayAutoDeleteMode"_qs, u"days"_qs},
             {u"GatewayAutoDeleteValue"_qs, u"3651"_qs}}) {
        EXPECT_FALSE(refusal(key, value).isEmpty()) << key.toStdString();
    }
    m_defaults.removeObject(u"QuorinGateway.deviceId"_qs);
    EXPECT_TRUE(m_defaults.keys().isEmpty());
}

TEST_F(Catalogue, NeverShowsAPasswordThatWasOncePutIntoTheAddress)
{
    m_defaults.setObject(u"QuorinAPI.BaseURL"_qs, u"https://ann:secret@cloud.example/base"_qs);

    EXPECT_EQ(m_catalogue.get(u"QuorinAPI.BaseURL"_qs), u"(hidden)@cloud.example/base"_qs);
}

TEST_F(Catalogue, KnowsItsKeysAndWhichOfThemAreTheGatewaysOwn)
{
    EXPECT_EQ(m_catalogue.get(u"nonsense"_qs), std::nullopt);
    EXPECT_TRUE(m_catalogue.set(u"nonsense"_qs, u"1"_qs).isUnknownKey);
    EXPECT_FALSE(refusal(u"GatewaySetupCompleted"_qs, u"true"_qs).isEmpty());
    EXPECT_TRUE(core::isSetupRequired(m_settings));
}

TEST_F(Catalogue, ForgetsTheAmountOfARetentionThatIsSwitchedOff)
{
    m_catalogue.set(u"GatewayAutoDeleteValue"_qs, u"30"_qs);
    m_catalogue.set(u"GatewayAutoDeleteMode"_qs, u"days"_qs);

    m_catalogue.set(u"GatewayAutoDeleteMode"_qs, u"never"_qs);

    EXPECT_EQ(m_catalogue.get(u"GatewayAutoDeleteValue"_qs), QString());
}

TEST_F(Catalogue, TakesARetentionPolicyInOneWordAndShowsTheOneThatHolds)
{
    EXPECT_EQ(m_catalogue.get(u"GatewayAutoDelete"_qs), u"never"_qs);
    for (const QString &policy : {u"6-months"_qs, u"30-days"_qs, u"never"_qs, u"3650-days"_qs}) {
        EXPECT_EQ(refusal(u"GatewayAutoDelete"_qs, policy), QString());
        EXPECT_EQ(m_catalogue.get(u"GatewayAutoDelete"_qs), policy);
    }
    EXPECT_EQ(refusal(u"GatewayAutoDelete"_qs, u"3651-days"_qs),
              u"Auto-delete in days must be a number between 1 and 3650."_qs);
    EXPECT_EQ(refusal(u"GatewayAutoDelete"_qs, u"0-months"_qs),
              u"Auto-delete in months must be a number between 1 and 120."_qs);
    EXPECT_EQ(refusal(u"GatewayAutoDelete"_qs, u"a week"_qs),
              u"GatewayAutoDelete must be never, N-days or N-months."_qs);
    EXPECT_EQ(m_catalogue.get(u"GatewayAutoDelete"_qs), u"3650-days"_qs);

    m_settings.gatewayAutoDeleteValue.set(4000);
    EXPECT_EQ(m_catalogue.get(u"GatewayAutoDelete"_qs), u"never"_qs) << "what doesn't fit keeps everything";
}

TEST_F(Catalogue, HoldsAnAmountToTheBoundsOfItsMode)
{
    m_catalogue.set(u"GatewayAutoDeleteValue"_qs, u"120"_qs);
    m_catalogue.set(u"GatewayAutoDeleteMode"_qs, u"months"_qs);

    EXPECT_EQ(refusal(u"GatewayAutoDeleteValue"_qs, u"121"_qs),
              u"Auto-delete in months must be a number between 1 and 120."_qs);
}

TEST_F(Catalogue, TakesAnEmptyFolderForTheDefaultOne)
{
    m_catalogue.set(u"ListenerDestinationFolder"_qs, m_home.path());

    EXPECT_EQ(refusal(u"ListenerDestinationFolder"_qs, {}), QString());

    EXPECT_EQ(m_settings.listenerDestinationFolder.get(), std::nullopt);
    EXPECT_EQ(m_settings.listenerDestinationFolderBookmark.get(), std::nullopt);
}

TEST_F(Catalogue, SaysWhichChangesARunningListenerMustBeRestartedFor)
{
    EXPECT_TRUE(m_catalogue.set(u"ListenerSettings.port"_qs, u"104"_qs).needsListenerRestart);
    EXPECT_FALSE(m_catalogue.set(u"wadoLimit"_qs, u"4"_qs).needsListenerRestart);
    EXPECT_FALSE(m_catalogue.set(u"ListenerSettings.port"_qs, u"x"_qs).needsListenerRestart);
}

TEST_F(Catalogue, TakesSeveralValuesAtOnce)
{
    m_catalogue.set(u"wadoLimit"_qs, u"10"_qs);

    const SettingsCatalogue::Changes changes = m_catalogue.setAll({{u"wadoLimit"_qs, u"10"_qs},
                                                                   {u"ListenerSettings.port"_qs, u"11112"_qs},
                                                                   {u"GatewayAutoDelete"_qs, u"30-days"_qs}});

    EXPECT_EQ(changes.issue, QString());
    EXPECT_EQ(changes.changed, QStringList({u"ListenerSettings.port"_qs, u"GatewayAutoDelete"_qs}))
        << "not what stood so before";
    EXPECT_TRUE(changes.needsListenerRestart);
    EXPECT_EQ(m_catalogue.get(u"GatewayAutoDeleteValue"_qs), u"30"_qs);
}

TEST_F(Catalogue, TakesNoneOfSeveralValuesWhenOneIsRefused)
{
    const auto refusalOf = [&](const QString &key, const QString &value) {
        return m_catalogue.setAll({{u"ListenerSettings.aeTitle"_qs, u"GATE"_qs}, {key, value}}).issue;
    };

    EXPECT_EQ(refusalOf(u"wadoLimit"_qs, u"3"_qs),
              u"wadoLimit must be one of 2, 4, 6, 8, 10. Nothing was changed."_qs);
    EXPECT_EQ(refusalOf(u"nonsense"_qs, u"3"_qs), u"There is no setting named nonsense."_qs);
    EXPECT_TRUE(refusalOf(u"GatewaySetupCompleted"_qs, u"true"_qs).contains(u"can't be set"_qs));
    EXPECT_TRUE(refusalOf(u"GatewayAutoDelete"_qs, u"0-days"_qs).endsWith(u"Nothing was changed."_qs));

    EXPECT_NE(m_catalogue.get(u"ListenerSettings.aeTitle"_qs), u"GATE"_qs);
    EXPECT_EQ(m_catalogue.get(u"GatewayAutoDeleteMode"_qs), u"never"_qs);
}

} // namespace
} // namespace gateway::terminal
