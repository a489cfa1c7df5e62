#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

#include "demo/TargetWindow.h"
#include "remote/Remote64.h"

namespace {

class TargetWindowTest : public ::testing::Test {
protected:
    TEmulatedPort Port;
    TTargetServer& Target = Port.Target();
    TTargetWindow Window{Port};
};

TEST_F(TargetWindowTest, ShowsTheScreenAsTwelveRowsOf22CellsAfterARefresh)
{
    const QStringList rows = Window.Screen->text().split('\n');
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows[0], "EMULATED TARGET READY ");
    for (const QString& row : rows)
        EXPECT_EQ(row.size(), 22);

    TRemote64 remote(Port, [](int) {});
    remote.Connect();
    remote.PrintAt(std::string("A\x01\xE9", 3), 0, 1);
    EXPECT_EQ(Window.Screen->text().split('\n')[1].left(3), "   ") << "nothing changes before the refresh";
    Window.Refresh();
    EXPECT_EQ(Window.Screen->text().split('\n')[1].left(3), QString::fromUtf8("A\xC2\xB7\xC3\xA9"));
}

TEST_F(TargetWindowTest, TheControlsSetTheTargetsFaultsAndClearThemAgain)
{
    Window.SilentAtSync->setCurrentIndex(Window.SilentAtSync->findData(11));
    EXPECT_EQ(Target.Faults.SilentAtSyncStep, 11);
    Window.SilentAtSync->setCurrentIndex(0);
    EXPECT_EQ(Target.Faults.SilentAtSyncStep, 0);

    Window.ReadAnswer->setValue(7);
    EXPECT_EQ(Target.Faults.ReadAnswer, 0xA0) << "the byte counts only while refusing";
    Window.RefuseReads->setChecked(true);
    EXPECT_EQ(Target.Faults.ReadAnswer, 7);
    Window.RefuseReads->setChecked(false);
    EXPECT_EQ(Target.Faults.ReadAnswer, 0xA0);

    Window.OtherPrintAnswer->setChecked(true);
    EXPECT_EQ(Target.Faults.PrintAnswer, 0xA0);
    Window.PrintAnswer->setValue(0x12);
    EXPECT_EQ(Target.Faults.PrintAnswer, 0x12);
    Window.OtherPrintAnswer->setChecked(false);
    EXPECT_EQ(Target.Faults.PrintAnswer, 0xA3);
}

} // namespace
