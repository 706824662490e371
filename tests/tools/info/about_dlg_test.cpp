/*
 * Checks where the About dialog looks for its three documents and what the user gets on asking for
 * one. The fixture writes the documents into a temporary folder and sets the platform's program
 * path to that folder, so the dialog finds them beside the program. Its run method registers the
 * user's actions before showing the dialog modally; the tests then read the dialog's record, the
 * opened documents and the messages.
 */
#include "tools/info/about_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "platform/scripted/scripted_platform.h"
#include "support/ntv2_writer.h"

namespace korimba {
namespace {

using namespace about;

// A build keeps the documents beside the program; an installation in share/doc/korimba.
TEST(AboutDocuments, BesideTheProgramElseInTheInstalledDocumentFolder) {
    // Only README.md is written, yet all three paths come out in this folder: the folder is chosen
    // once for the set, not file by file.
    testing::TempFolder build;
    testing::writeText(build.file("README.md"), "read me");
    const AboutDocuments d = aboutDocuments(build.file("korimba"));
    EXPECT_EQ(d.readMe, build.file("README.md"));
    EXPECT_EQ(d.changes, build.file("CHANGES.md"));
    EXPECT_EQ(d.privacy, build.file("PRIVACY.md"));
    const AboutDocuments installed = aboutDocuments("/opt/korimba/bin/korimba");
    // The path is built from the program's folder and keeps its ".." as it is, so the comparison
    // needs the same spelling.
    EXPECT_EQ(installed.readMe, "/opt/korimba/bin/../share/doc/korimba/README.md");
    EXPECT_EQ(installed.privacy, "/opt/korimba/bin/../share/doc/korimba/PRIVACY.md");
    EXPECT_EQ(aboutDocuments("").readMe, "README.md");
}

// A platform on which no program can be found to show a document.
class NoViewerPlatform : public ScriptedPlatform {
  public:
    // The base class still handles the request, but its result is dropped: returning false is what
    // makes the dialog report that no program could be started.
    bool openDocument(const std::string& path) override {
        ScriptedPlatform::openDocument(path);
        return false;
    }
};

class AboutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // No program file is created, since only the folder in this path matters.
        platform.executable = folder.file("korimba");
        for (const char* name : {kReadMeFile, kChangesFile, kPrivacyFile})
            std::ofstream(folder.file(name)) << "# " << name << "\n";
    }
    int run(CAboutDlg::Links links, std::function<void(ScriptedDialogView&)> user) {
        platform.onOpen(kDialogId, std::move(user));
        CAboutDlg dialog(platform, links);
        return dialog.doModal();
    }
    testing::TempFolder folder;
    ScriptedPlatform platform;
};

TEST_F(AboutTest, ShowsTheVersionAndTheDocumentsBesideTheProgram) {
    EXPECT_EQ(run(CAboutDlg::Links::Active, [](ScriptedDialogView& v) { v.click(IDOK); }), IDOK);
    // The dialog object ended with run; the record kept by the platform outlives it.
    const DialogRecord* r = platform.lastRecord(kDialogId);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->control(kReadMeAddress).text, folder.file("README.md"));
    EXPECT_EQ(r->control(kChangesAddress).text, folder.file("CHANGES.md"));
    EXPECT_EQ(r->control(kPrivacyAddress).text, folder.file("PRIVACY.md"));
    const DialogTemplate t = aboutDialogTemplate();
    // The version is part of a label's text and is searched for by that text, so a new version
    // number has to be changed here too.
    EXPECT_TRUE(std::any_of(t.controls.begin(), t.controls.end(),
                            [](const ControlTemplate& c) { return c.text == "Korimba 9.7"; }));
}

TEST_F(AboutTest, EachOpenButtonOpensItsDocument) {
    // The buttons are pressed in another order than the documents are listed, so a mix-up between
    // them would show in the opened paths.
    run(CAboutDlg::Links::Active, [](ScriptedDialogView& v) {
        EXPECT_TRUE(v.click(kOpenChanges));
        EXPECT_TRUE(v.click(kOpenReadMe));
        EXPECT_TRUE(v.click(kOpenPrivacy));
        EXPECT_FALSE(v.ended());  // the dialog stays open for the next one
        v.key(DialogKey::Escape);
    });
    const std::vector<std::string> expected = {folder.file("CHANGES.md"), folder.file("README.md"),
                                               folder.file("PRIVACY.md")};
    EXPECT_EQ(platform.openedDocuments, expected);
    EXPECT_TRUE(platform.messages.empty());
}

// A document that is not there, or that nothing can show, is said so instead of doing nothing.
TEST_F(AboutTest, TellsWhenADocumentCannotBeShown) {
    std::remove(folder.file("CHANGES.md").c_str());
    run(CAboutDlg::Links::Active, [](ScriptedDialogView& v) {
        v.click(kOpenChanges);
        v.closeBox();
    });
    // The dialog notices the missing file itself and never passes it to the platform.
    EXPECT_TRUE(platform.openedDocuments.empty());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "The document " + folder.file("CHANGES.md") +
                                             " is missing. It belongs in the folder of the "
                                             "program.");
    EXPECT_EQ(platform.messages[0].caption, "About Korimba");

    NoViewerPlatform noViewer;
    // A second platform starts without a program path; copying it lets this dialog find the same
    // documents.
    noViewer.executable = platform.executable;
    noViewer.onOpen(kDialogId, [](ScriptedDialogView& v) {
        v.click(kOpenReadMe);
        v.click(IDOK);
    });
    // Built without the links argument, and its button still works: active links are the default.
    CAboutDlg dialog(noViewer);
    dialog.doModal();
    ASSERT_EQ(noViewer.messages.size(), 1u);
    EXPECT_EQ(noViewer.messages[0].text,
              "No program could be started to show " + folder.file("README.md") + ".");
}

// From the help key the addresses are text only.
TEST_F(AboutTest, InactiveLinksOnlyShowTheAddresses) {
    run(CAboutDlg::Links::Inactive, [](ScriptedDialogView& v) {
        for (int id : {kOpenReadMe, kOpenChanges, kOpenPrivacy}) {
            EXPECT_FALSE(v.visible(id));
            // A hidden button must refuse the click as well, so that no document can be opened
            // this way.
            EXPECT_FALSE(v.click(id));
        }
        v.key(DialogKey::Enter);
    });
    EXPECT_TRUE(platform.openedDocuments.empty());
    const DialogRecord* r = platform.lastRecord(kDialogId);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->result, IDOK);
    EXPECT_EQ(r->control(kPrivacyAddress).text, folder.file("PRIVACY.md"));
}

}  // namespace
}  // namespace korimba
