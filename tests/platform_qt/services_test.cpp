// Desktop services: the clipboard (text and pictures), cursor shapes and the web-address guard.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "platform/metafile.h"
#include "platform/services.h"
#include "qt_fixture.h"

namespace {

using QtServicesTest = qt_testing::QtTest;

TEST_F(QtServicesTest, ClipboardCarriesTextAndPictures) {
  // Tabs and line ends have to survive the round trip, read back both through the platform call
  // and straight from Qt's clipboard.
  platform::SetClipboardText("r\tc\n6.1\t1.5e-3\n");
  std::string text;
  ASSERT_TRUE(platform::GetClipboardText(text));
  EXPECT_EQ(text, "r\tc\n6.1\t1.5e-3\n");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "r\tc\n6.1\t1.5e-3\n");

  platform::RecordingDC dc;
  // The picture is scaled from 100 x 100 units to 200 x 80 pixels: the rectangle's right edge at
  // 50 lands on column 100, so column 50 is blue and column 150 is background.
  dc.SetWindowExt({100, 100});
  dc.FillRect({0, 0, 50, 100}, platform::SolidBrush(platform::Rgb(0, 0, 255)));
  platform::MetafileHandle mf = dc.Close();
  platform::SetClipboardPicture(*mf, {200, 80});
  // The handle is deleted before the clipboard is read, so what the clipboard gives must not
  // depend on the metafile.
  platform::DeleteMetafile(mf);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  QImage image = qvariant_cast<QImage>(data->imageData());
  ASSERT_EQ(image.size(), QSize(200, 80));
  EXPECT_EQ(image.pixel(50, 40), qRgb(0, 0, 255));   // left half filled
  EXPECT_EQ(image.pixel(150, 40), qRgb(255, 255, 255));
  EXPECT_TRUE(data->data("image/svg+xml").startsWith("<svg"));
  EXPECT_FALSE(platform::GetClipboardText(text));  // a picture is no text
  // text still held the table from the start of the test, so this shows that the failed call
  // empties it.
  EXPECT_EQ(text, "");
}

TEST_F(QtServicesTest, WaitCursorCoversTheProgramUntilAnotherShapeIsSet) {
  qt_testing::RecordingWindow w;
  Show(w);
  platform::SetCursor(platform::CursorShape::Wait);
  // Qt stacks override cursors: a second layer would still be there after the one change to SizeWE
  // below.
  platform::SetCursor(platform::CursorShape::Wait);  // no second layer to undo
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  platform::SetCursor(platform::CursorShape::SizeWE);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(backend().CanvasOf(w)->cursor().shape(), Qt::SizeHorCursor);
  platform::SetCursor(platform::CursorShape::Arrow);
  EXPECT_EQ(backend().CanvasOf(w)->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(QtServicesTest, OnlyWebAddressesAndFilesAreOpened) {
  EXPECT_FALSE(platform::OpenUrl("javascript:alert(1)"));
  EXPECT_FALSE(platform::OpenUrl("smb://server/share"));
  EXPECT_FALSE(platform::StartProgram("velcaro-no-such-program", {}, true));
  // Starts at -1, so the 0 expected below must have been written by the call.
  int code = -1;
  EXPECT_TRUE(platform::StartProgram("true", {}, true, &code));
  EXPECT_EQ(code, 0);
}

}  // namespace
