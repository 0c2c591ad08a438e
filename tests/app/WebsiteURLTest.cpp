#include <gtest/gtest.h>

#include "app/WebsiteURL.h"

namespace pellucine {
namespace {

std::optional<QString> websiteFor(const QVariant& feed) {
    QVariantMap info;
    if (feed.isValid()) {
        info.insert(QStringLiteral("SUFeedURL"), feed);
    }
    const std::optional<QUrl> url = websiteURL(Bundle(info, QString()));
    return url ? std::optional(url->toString()) : std::nullopt;
}

TEST(WebsiteURLTest, TheSiteIsTheFeedsHostAlone) {
    EXPECT_EQ(websiteFor(QStringLiteral("https://updates.example.com:8443/feed/appcast.xml?x=1#f")),
              QStringLiteral("https://updates.example.com"));
    EXPECT_EQ(websiteFor(QStringLiteral("https://user:secret@example.com/p")),
              QStringLiteral("https://example.com"));
    // An IPv6 host keeps its brackets, so the result is still a valid address.
    EXPECT_EQ(websiteFor(QStringLiteral("https://[::1]:8443/feed")),
              QStringLiteral("https://[::1]"));
}

TEST(WebsiteURLTest, OnlyAnHttpsFeedWrittenInLowerCaseWithAHostGivesASite) {
    for (const QVariant& feed :
         {QVariant(), QVariant(42), QVariant(QStringList{QStringLiteral("https://a.example")}),
          QVariant(QString()), QVariant(QStringLiteral("HTTPS://example.com/feed")),
          QVariant(QStringLiteral("Https://example.com/feed")),
          QVariant(QStringLiteral("http://example.com/feed")),
          QVariant(QStringLiteral("https:///feed")), QVariant(QStringLiteral("https:example.com")),
          QVariant(QStringLiteral("https://exa mple.com/feed")),
          QVariant(QStringLiteral("https://example.com/%zz")),
          QVariant(QStringLiteral("$(SPARKLE_FEED_URL)"))}) {
        EXPECT_EQ(websiteFor(feed), std::nullopt) << feed.toString().toStdString();
    }
}

}  // namespace
}  // namespace pellucine
