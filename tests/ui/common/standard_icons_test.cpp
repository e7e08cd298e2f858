// The style's standard pictures made once: the same pictures as the style's own, shared
// between the windows that ask, and never taken from a style that has gone.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QStyle>
#include <QStyleFactory>
#include <memory>

#include "ui/common/standard_icons.h"

namespace {

QImage picture(const QIcon& icon, int side)
{
    return icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
}

const QStyle::StandardPixmap glyphs[] = {
    QStyle::SP_DialogHelpButton,   QStyle::SP_FileDialogInfoView,
    QStyle::SP_DirHomeIcon,        QStyle::SP_FileDialogNewFolder,
    QStyle::SP_FileDialogContentsView, QStyle::SP_TitleBarNormalButton,
    QStyle::SP_ToolBarHorizontalExtensionButton,
};

TEST(StandardIcons, TheStylesOwnPicturesAtEverySizeMadeOnce)
{
    for (const char* name : {"Fusion", "Windows"}) {
        const std::unique_ptr<QStyle> style(QStyleFactory::create(QString::fromLatin1(name)));
        ASSERT_NE(style, nullptr) << name;
        for (const QStyle::StandardPixmap glyph : glyphs) {
            const QIcon own = style->standardIcon(glyph);
            const QIcon shared = standard_icon(*style, glyph);
            for (const int side : {16, 24, 28, 32, 64})
                EXPECT_EQ(picture(shared, side), picture(own, side))
                    << name << " glyph " << glyph << " at " << side;
            EXPECT_EQ(standard_icon(*style, glyph).cacheKey(), shared.cacheKey())
                << name << " glyph " << glyph << " made again";
        }
    }
}

TEST(StandardIcons, AStyleThatWentTakesItsPicturesAlong)
{
    // Styles made and destroyed one after the other often reuse the same memory: each must
    // still get its own pictures. The two styles draw this one differently.
    const QStyle::StandardPixmap glyph = QStyle::SP_TitleBarNormalButton;
    for (int round = 0; round < 4; ++round) {
        for (const char* name : {"Fusion", "Windows"}) {
            const std::unique_ptr<QStyle> style(QStyleFactory::create(QString::fromLatin1(name)));
            ASSERT_NE(style, nullptr) << name;
            EXPECT_EQ(picture(standard_icon(*style, glyph), 32),
                      picture(style->standardIcon(glyph), 32))
                << name << " in round " << round;
        }
    }
}

} // namespace
