#include "updates/appcast.h"

#include "updates/testing/feed_text.h"
#include "updates/testing/signing_key.h"

#include <gtest/gtest.h>

namespace gateway::updates::testing {

namespace {

const AppcastItem kItem = itemFor("a package");

/// The items that are read where one member of a whole entry is another.
QList<AppcastItem> readWith(const char *member, const QJsonValue &value)
{
    QJsonObject entry = entryFor(kItem);
    entry[QLatin1StringView(member)] = value;
    return parseAppcast(feedOf(QJsonArray{entry})).value();
}

} // namespace

TEST(Appcast, ReadsItemsInTheirOrder)
{
    AppcastItem debian = kItem;
    debian.kind = PackageKind::debian;
    debian.displayVersionString.clear();
    debian.notes = u"Größe \U0001F642"_qs;

    EXPECT_EQ(parseAppcast(feedOf(QList{kItem, debian})), (QList{kItem, debian}));
}

TEST(Appcast, IsNoneOfTheThingsThatComeInItsPlace)
{
    for (const QByteArray &other :
         {QByteArray(),
          QByteArray("<!DOCTYPE html><html><body>Sign in to the network</body></html>"),
          QByteArray("\x1f\x8b\x08 rubbish \xff\xfe"),
          QByteArray("[]"),
          QByteArray("{}"),
          QByteArray("{\"items\": {}}"),
          QByteArray("{\"items\": [1"),
          QByteArray("null"),
          QByteArray(100'000, '['),
          QByteArray("{\"items\": [\"\xc3\x28\"]}")}) {
        EXPECT_EQ(parseAppcast(other), std::nullopt) << other.left(60).toStdString();
    }
}

TEST(Appcast, IsNotReadBeyondItsSize)
{
    QByteArray feed = feedOf(QList{kItem});
    feed.append(QByteArray(kLargestFeed - feed.size(), ' '));
    EXPECT_EQ(parseAppcast(feed), QList{kItem});

    EXPECT_EQ(parseAppcast(feed + ' '), std::nullopt);
}

TEST(Appcast, LeavesOutWhatIsNoWholeItemAndKeepsTheOthers)
{
    const QJsonArray entries{7, QJsonValue::Null, QJsonArray(), QJsonObject(), entryFor(kItem)};

    EXPECT_EQ(parseAppcast(feedOf(entries)), QList{kItem});
}

TEST(Appcast, LeavesOutItemsWithAMemberThatIsWrong)
{
    const QString long65(65, u'x');
    const std::vector<std::pair<const char *, QJsonValue>> wrong{
        {"kind", u"rpm"_qs},
        {"kind", 1},
        {"architecture", QString()},
        {"architecture", u"x86/../64"_qs},
        {"version", QString()},
        {"version", u"2.0-beta"_qs},
        {"version", u"2..0"_qs},
        {"version", u"../2"_qs},
        {"version", u"2.0\n"_qs},
        {"version", u"1234567890"_qs},
        {"version", u"1.2.3.4.5"_qs},
        {"version", 2.0},
        {"displayVersion", long65},
        {"displayVersion", u"2\n0"_qs},
        {"notes", QString(64 * 1024 + 1, u'x')},
        {"url", QString()},
        {"url", u"http://updates.example/a"_qs},
        {"url", u"file:///etc/passwd"_qs},
        {"url", u"https://user:secret@updates.example/a"_qs},
        {"url", u"https:///a"_qs},
        {"length", 0},
        {"length", -1},
        {"length", u"9"_qs},
        {"length", 9.5},
        {"length", static_cast<double>(kLargestPackage) + 1},
        {"sha256", QString()},
        {"sha256", u"AAAA"_qs},
        {"sha256", u"not base64 at all, whatever its length may be"_qs},
        {"signature", QString()},
        {"signature", QString::fromLatin1(QByteArray(63, 's').toBase64())}};

    for (const auto &[member, value] : wrong) {
        EXPECT_TRUE(readWith(member, value).isEmpty())
            << member << " " << value.toVariant().toString().left(80).toStdString();
    }
}

TEST(Appcast, ReadsTheLargestPackageAndPlainHttpOfThisMachine)
{
    EXPECT_EQ(readWith("length", static_cast<double>(kLargestPackage)).size(), 1);
    EXPECT_EQ(readWith("url", u"http://127.0.0.1:8080/a"_qs).size(), 1);
}

TEST(Appcast, HasAllButTheAddressUnderTheSignature)
{
    EXPECT_EQ(signedText(kItem),
              QByteArray("quorin-gateway update 1\nappimage\nx86_64\n2.0\n2.0 (Winter)\n9\n") +
                  kItem.sha256.toHex() + "\nFaster.\nSafer.");
}

} // namespace gateway::updates::testing
