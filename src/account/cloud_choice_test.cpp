#include "account/cloud_choice.h"

#include "account/testing/restarting_choice.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace gateway::account {
namespace {

using cloud_client::CloudKind;

const QString kArchive = QStringLiteral("https://archive.example/dicom-web");

struct CloudChoices : ::testing::Test
{
    QString kept(const char *key)
    {
        return defaults.object(QString::fromLatin1(key)).value_or(QVariant()).toString();
    }

    QString keptAddress() { return kept(cloud_client::kCloudBaseUrlKey); }

    QTemporaryDir folder;
    platform::UserDefaults defaults{folder.filePath(QStringLiteral("defaults.sqlite"))};
    testing::RestartingChoice world{defaults};
};

TEST_F(CloudChoices, AreKeptAndCountFromANewStartOn)
{
    EXPECT_EQ(world.choice.choose({CloudKind::dicomweb, QStringLiteral(" ") + kArchive}), std::nullopt);

    EXPECT_EQ(keptAddress(), kArchive);
    EXPECT_EQ(kept(cloud_client::kCloudKindKey), QStringLiteral("dicomweb"));
    EXPECT_EQ(world.restarts, 1);
    EXPECT_EQ(world.choice.present().kind, CloudKind::quorin) << "this start goes where it went";
}

TEST_F(CloudChoices, OfWhatIsThereStartNothingAnew)
{
    world.configuration.baseUrl = QUrl(kArchive);
    world.configuration.kind = CloudKind::dicomweb;

    EXPECT_EQ(world.choice.choose({CloudKind::dicomweb, kArchive + u'/'}), std::nullopt);

    EXPECT_EQ(world.restarts, 0);
    EXPECT_EQ(world.choice.choose({CloudKind::quorin, kArchive}), std::nullopt);
    EXPECT_EQ(world.restarts, 1) << "the same address, and another service behind it";
}

TEST_F(CloudChoices, ThatCannotBeReachedAreRefusedAndNothingIsKept)
{
    for (const auto &[address, word] : {std::pair("", "whole web address"),
                                        std::pair("archive.example", "whole web address"),
                                        std::pair("ftp://archive.example", "whole web address"),
                                        std::pair("https://archive.example/?a=b", "whole web address"),
                                        std::pair("https://ann:secret@archive.example", "a password"),
                                        std::pair("http://archive.example/dicom-web", "begins with https")}) {
        for (const CloudKind kind : {CloudKind::dicomweb, CloudKind::quorin}) {
            const auto issue = world.choice.choose({kind, QString::fromLatin1(address)});
            ASSERT_TRUE(issue) << address;
            EXPECT_TRUE(issue->contains(QString::fromLatin1(word))) << issue->toStdString();
            EXPECT_FALSE(issue->contains(QStringLiteral("secret")));
        }
    }
    EXPECT_EQ(world.restarts, 0);
    EXPECT_EQ(keptAddress(), QString());

    world.configuration.allowPlainHttp = true;
    EXPECT_EQ(world.choice.choose({CloudKind::dicomweb, QStringLiteral("http://archive.example/dicom-web")}),
              std::nullopt);
}

TEST_F(CloudChoices, AreKeptWhereTheProgramCannotStartItselfAnewAndThatIsSaid)
{
    world.canRestart = false;

    const auto told = world.choice.choose({CloudKind::dicomweb, kArchive});

    ASSERT_TRUE(told);
    EXPECT_TRUE(told->contains(QStringLiteral("open it again"))) << told->toStdString();
    EXPECT_EQ(keptAddress(), kArchive);

    // And it can be taken back.
    const CloudChoice::Entries running = world.choice.present();
    EXPECT_EQ(world.choice.choose(running), std::nullopt);
    EXPECT_EQ(keptAddress(), running.address);
    EXPECT_EQ(kept(cloud_client::kCloudKindKey), QStringLiteral("quorin"));
}

} // namespace
} // namespace gateway::account
