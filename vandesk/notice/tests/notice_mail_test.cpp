// The mail script as the desk runs it, against a sendmail of the test's own that keeps what it
// was given: the message's headers and body, and every way the script refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/files.h"
#include "tests/support/temp_dir.h"
#include "vandesk/notice/notice_program.h"

namespace {

// Runs the program named by VANTOR_NOTICE_MAIL through RunNotice, with a small shell script in
// sendmail's place that writes its arguments and its standard input to files beside itself. The
// fixture steers the mail script through environment variables, which RunNotice passes on from
// this process, so they must be set before Mail is called. The tests then read the files back and
// compare them, or check that no message was written.
class NoticeMail : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    sendmail = dir.Join("sendmail");
    std::FILE* file = std::fopen(sendmail.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // %%s reaches the script as %s. The shell's printf repeats its format for each argument, so
    // the arguments land in .args with a space after each one.
    std::fprintf(file, "#!/bin/sh\nprintf '%%s ' \"$@\" > %s.args\ncat > %s.message\n",
                 sendmail.c_str(), sendmail.c_str());
    std::fclose(file);
    chmod(sendmail.c_str(), 0700);
    setenv("SENDMAIL", sendmail.c_str(), 1);
    setenv("VANDESK_NOTICE_TO", "quality@example.org", 1);
    setenv("VANDESK_NOTICE_FROM", "desk@example.org", 1);
  }
  void TearDown() override {
    // The variables belong to the whole process and would otherwise reach later tests.
    unsetenv("SENDMAIL");
    unsetenv("VANDESK_NOTICE_TO");
    unsetenv("VANDESK_NOTICE_FROM");
  }

  NoticeResult Mail(const std::string& events, std::string& why) {
    NoticeRun run;
    run.program = VANTOR_NOTICE_MAIL;
    run.events = events;
    run.input = NOTICE;
    return RunNotice(run, why);
  }

  static constexpr const char* NOTICE =
      "{\"record\": {\"archive\": \"/srv/desk\", \"id\": 7, \"serial\": \"5E0000000A1B2C21\"}}";
  testsupport::TempDir dir{"vandesk-notice-mail-"};
  std::string sendmail;
};

TEST_F(NoticeMail, MailsTheNoticeWithItsEventsAndLogger) {
  std::string why;
  ASSERT_EQ(Mail("excursion,calibration-overdue", why), NOTICE_OK) << why;
  EXPECT_EQ(testsupport::ReadFile(sendmail + ".args"), "-t -i ");
  EXPECT_EQ(testsupport::ReadFile(sendmail + ".message"),
            "From: desk@example.org\n"
            "To: quality@example.org\n"
            "Subject: vandesk notice: excursion, calibration-overdue, logger 5E0000000A1B2C21\n"
            "Content-Type: text/plain; charset=UTF-8\n\n"
            "The returns desk reports: excursion, calibration-overdue\n"
            "Logger: 5E0000000A1B2C21\n\n"
            "The notice as the desk gave it:\n\n" +
                std::string(NOTICE) + "\n");
}

TEST_F(NoticeMail, RefusesWhatWouldMakeAHeaderOfItsOwn) {
  // Each case spoils one setting and leaves the fixture's others valid, so the refusal comes from
  // that one; the last keeps its variable at the usual value and spoils the events instead.
  const struct {
    const char* what;
    const char* variable;
    const char* value;  // nullptr: unset
    const char* events;
  } cases[] = {
      {"no recipient", "VANDESK_NOTICE_TO", nullptr, "excursion"},
      {"a recipient with a second line", "VANDESK_NOTICE_TO", "a@b.org\nBcc: c@d.org", "excursion"},
      {"two recipients", "VANDESK_NOTICE_TO", "a@b.org, c@d.org", "excursion"},
      {"a sender that is no address", "VANDESK_NOTICE_FROM", "desk", "excursion"},
      {"no sendmail", "SENDMAIL", "/nonexistent/sendmail", "excursion"},
      {"events that are not the desk's", "VANDESK_NOTICE_FROM", "desk@example.org",
       "excursion\nBcc: c@d.org"},
  };
  for (const auto& c : cases) {
    // Undoes the previous case's change: after SENDMAIL pointed at a missing path, for example,
    // the next case needs the working one back.
    SetUp();
    if (c.value == nullptr) {
      unsetenv(c.variable);
    } else {
      setenv(c.variable, c.value, 1);
    }
    // A message left by an earlier run would look like one mailed by this case.
    std::remove((sendmail + ".message").c_str());
    std::string why;
    EXPECT_EQ(Mail(c.events, why), NOTICE_FAILED) << c.what;
    EXPECT_EQ(why, std::string(VANTOR_NOTICE_MAIL) + ": exit status 1") << c.what;
    EXPECT_EQ(testsupport::ReadFile(sendmail + ".message"), "") << c.what << ": mailed";
  }
}

}  // namespace
