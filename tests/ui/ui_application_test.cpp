#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/ErrorRecorder.h"
#include "ui/Application.h"
#include "errors/ErrorText.h"
#include "ui/Latin1.h"

namespace {

TEST(ErrorText, AddsAFullStopAlsoAfterOne)
{
    EXPECT_EQ(ErrorText("Error waiting for port response"), "Error waiting for port response.");
    EXPECT_EQ(ErrorText("Done."), "Done..");
    EXPECT_EQ(ErrorText(""), ".");
}

// An object whose handler of a custom event throws, and whose other handler sends it that event
// from inside its own dispatch.
class TThrower : public QObject {
public:
    static constexpr QEvent::Type Inner = static_cast<QEvent::Type>(QEvent::User + 1);
    static constexpr QEvent::Type Outer = static_cast<QEvent::Type>(QEvent::User + 2);

    bool event(QEvent* event) override
    {
        if (event->type() == Inner)
            TApplication::RunHandler([] { throw std::runtime_error("Inner failure"); });
        if (event->type() == Outer) {
            QEvent inner(Inner);
            QCoreApplication::sendEvent(this, &inner);
            ++OuterGoesOn;
            return true;
        }
        return QObject::event(event);
    }
    int OuterGoesOn = 0;
};

TEST(ErrorDisplay, AFailureOfANestedHandlerReachesTheSameDisplay)
{
    Errors().Clear();
    TThrower thrower;
    QEvent outer(TThrower::Outer);
    QCoreApplication::sendEvent(&thrower, &outer);
    EXPECT_EQ(Errors().Texts, std::vector<std::string>{"Inner failure."});
    EXPECT_EQ(Errors().Captions, std::vector<std::string>{QCoreApplication::applicationName().toStdString()});
    EXPECT_EQ(thrower.OuterGoesOn, 1);
}

TEST(ErrorDisplay, AFailureThatComesThroughQtIsShownToo)
{
    Errors().Clear();
    struct TRaw : QObject {
        bool event(QEvent*) override { throw std::runtime_error("Raw failure"); }
    } raw;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&raw, &event);
    EXPECT_EQ(Errors().Texts, std::vector<std::string>{"Raw failure."});
}

TEST(ErrorDisplay, AFailureIsShownOnlyWhenItsEventIsDone)
{
    Errors().Clear();
    std::size_t shownInside = 99;
    QPushButton button("Go");
    QObject::connect(&button, &QPushButton::clicked, [&shownInside] {
        TApplication::RunHandler([] { throw std::runtime_error("Later"); });
        shownInside = Errors().Texts.size();
    });
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(shownInside, 0u);
    EXPECT_EQ(Errors().Texts, std::vector<std::string>{"Later."});
}

TEST(ErrorDisplay, TheCaptionIsTheProgramFilesName)
{
    EXPECT_EQ(QCoreApplication::applicationName().toStdString(), "ui_application_test");
}

TEST(ErrorDisplay, AFailingClickIsShownAndTheButtonWorksAgain)
{
    Errors().Clear();
    QPushButton button("Go");
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] {
        TApplication::RunHandler([&clicks] {
            if (++clicks == 1)
                throw std::runtime_error("First click fails");
        });
    });
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(Errors().Texts, std::vector<std::string>{"First click fails."});
    EXPECT_FALSE(button.isDown());
}

TApplication& Application()
{
    return *static_cast<TApplication*>(QCoreApplication::instance());
}

// An object whose handlers fail on every event: "Paint failed" for User, "Timer failed" for
// User + 1.
struct TAlwaysFailing : QObject {
    static constexpr QEvent::Type Paint = QEvent::User;
    static constexpr QEvent::Type Timer = static_cast<QEvent::Type>(QEvent::User + 1);
    bool event(QEvent* event) override
    {
        const bool paint = event->type() == Paint;
        TApplication::RunHandler([paint] { throw std::runtime_error(paint ? "Paint failed" : "Timer failed"); });
        return true;
    }
};

// A message box runs an event loop of its own while it is on screen. The display here stands
// for one: from inside, it dispatches what such a loop would, the paint that fails again and
// again and a timer that fails once. Those failures wait for the box to close, and the paint's,
// equal to the one on screen, is not shown again.
TEST(ErrorDisplay, OneFailureIsOnScreenAtATimeTheOthersWaitAndAnEqualOneIsDropped)
{
    TAlwaysFailing failing;
    std::vector<std::string> shown;
    int depth = 0;
    int deepest = 0;
    Application().SetErrorDisplay([&](const QString&, const QString& text) {
        deepest = std::max(deepest, ++depth);
        shown.push_back(text.toStdString());
        // The first box's loop only, so that a display that nests boxes still ends.
        if (shown.size() == 1) {
            for (int paint = 0; paint < 3; ++paint) {
                QEvent again(TAlwaysFailing::Paint);
                QCoreApplication::sendEvent(&failing, &again);
            }
            QEvent timer(TAlwaysFailing::Timer);
            QCoreApplication::sendEvent(&failing, &timer);
        }
        --depth;
    });
    QEvent paint(TAlwaysFailing::Paint);
    QCoreApplication::sendEvent(&failing, &paint);
    Application().SetErrorDisplay(RecordingErrorDisplay());
    EXPECT_EQ(deepest, 1) << "no box over a box";
    EXPECT_EQ(shown, (std::vector<std::string>{"Paint failed.", "Timer failed."}));
}

TEST(ErrorDisplay, TheBoxIsCriticalWithOneOkButton)
{
    bool seen = false;
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = true;
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        EXPECT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->windowTitle(), "lptremote");
        EXPECT_EQ(box->text(), "Privileged instruction.");
        box->accept();
    });
    TApplication::ShowMessageBox("lptremote", "Privileged instruction.");
    EXPECT_TRUE(seen);
}

TEST(Latin1, OneBytePerCharacterAndAQuestionMarkForWhatLatin1LacksButNothingDropped)
{
    EXPECT_EQ(ToLatin1(QString::fromUtf8("A\xC3\xBF\xE2\x82\xAC" "B")), std::string("A\xFF?B"));
    // A character outside the basic plane is one character, so one "?".
    EXPECT_EQ(ToLatin1(QString::fromUtf8("\xF0\x9F\x98\x80")), "?");
    // A lone surrogate is a character of its own.
    EXPECT_EQ(ToLatin1(QString(QChar(0xD800))), "?");
    EXPECT_EQ(ToLatin1(QString()), "");
    const std::string all = [] {
        std::string bytes;
        for (int code = 0; code < 256; ++code)
            bytes.push_back(static_cast<char>(code));
        return bytes;
    }();
    EXPECT_EQ(ToLatin1(FromLatin1(all)), all);
}

} // namespace
