/*
 * Exercises the facade's texts and alerts: dictionary lookup, language switches, labels refilled
 * on a switch, the fitting of text into fields, and the alert queue. Most tests call
 * initWithTexts, which builds the facade and runs one frame, and then drive the static Kel calls.
 * Results are read back from text fields, from recorded events, from the hall's list of sent codes
 * and from the fake panels' call log. The language and the registered labels carry over from step
 * to step within a test, so the order of its calls matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/events/KelStatusEvent.h"
#include "framework/kel/Kel.h"
#include "framework/utils/ButtonEx.h"
#include "tests/framework/kel/KelTestSupport.h"
#include "tests/support/EventRecorder.h"

using framework::Kel;
using framework::KelStatusEvent;
using platform::core::Event;
using platform::display::TextField;
using platform::display::TextFormat;

namespace {

class KelDictTest : public kelfakes::KelFixture {
 protected:
  // Languages tw, cn, us and ug; dictionaries for cn and us only.
  void initWithTexts(const char* config = "<data/>") {
    // The arguments are the configuration, the language documents and the dictionaries. The
    // language documents give the known languages and their order; a dictionary may be absent, as
    // for tw and ug. ONLY_CN and ONLY_US stand in one dictionary each, so a direct hit can be told
    // from a fallback.
    initFacade(framework::parseXml(config),
               kelfakes::docs({{"tw", "<data/>"}, {"cn", "<data/>"}, {"us", "<data/>"}, {"ug", "<data/>"}}),
               kelfakes::docs({{"cn", "<data><HELLO>ni hao</HELLO><TWICE>first</TWICE><TWICE>second</TWICE>"
                                      "<ONLY_CN>cn only</ONLY_CN></data>"},
                               {"us", "<data><HELLO>hello</HELLO><ONLY_US>us only</ONLY_US>"
                                      "<TWICE>us twice</TWICE></data>"}}));
    // The facade completes its initialisation on its first frame. Without this call, labels would
    // still show their ids.
    frame();
  }
};

TEST_F(KelDictTest, LookupFallsBackToUsAndThenToTheId) {
  initWithTexts();
  // "tw" has no dictionary document: everything reads in "us".
  EXPECT_EQ(Kel::getDictID("HELLO"), "hello");
  // The us text differs from both cn texts, so a lookup in the wrong dictionary would show here.
  EXPECT_EQ(Kel::getDictID("TWICE"), "us twice");
  Kel::setLang("cn");
  // With cn current, ONLY_US is not found in cn and comes from us. NOWHERE is in neither
  // dictionary, so the id itself comes back, and an empty id likewise gives an empty text.
  struct Case {
    const char* id;
    const char* text;
  } cases[] = {
      {"HELLO", "ni hao"},
      {"TWICE", "second"},  // the last of several elements counts
      {"ONLY_US", "us only"},
      {"ONLY_CN", "cn only"},
      {"NOWHERE", "NOWHERE"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(Kel::getDictID(c.id), c.text);
  }
}

// A listed id reads as an empty text, and createAlert does nothing with an empty text. Together
// these two rules silence an alert while the code that raises it stays unchanged.
TEST_F(KelDictTest, NoCreateIdsReadEmptyAndRaiseNoAlert) {
  initWithTexts();
  testsupport::EventRecorder rec(Kel::bus(), {KelStatusEvent::ALERT});
  Kel::addNoCreateAlertText("HELLO");
  EXPECT_EQ(Kel::getDictID("HELLO"), "");
  Kel::createAlert(Kel::getDictID("HELLO"), "");
  EXPECT_EQ(rec.count(KelStatusEvent::ALERT), 0u);
  EXPECT_EQ(panels->count("createAlert"), 0u);
  // Taking the id off the list restores the lookup at once, with no frame or language switch in
  // between.
  Kel::removeNoCreateAlertText("HELLO");
  EXPECT_EQ(Kel::getDictID("HELLO"), "hello");
}

TEST_F(KelDictTest, SetLangChangesLanguageRelabelsAndAnnounces) {
  // Just cn has a translation for the lobby server; the other codes are sent as they are.
  initWithTexts("<data><rdcLangTrans><cn>zh-cn</cn></rdcLangTrans></data>");
  auto hall = std::dynamic_pointer_cast<kelfakes::FakeHall>(Kel::hall());
  auto field = TextField::create();
  field->setText("HELLO");
  // The field's own text, HELLO, becomes the registered id. From here on the field shows the
  // translation, so later refills depend on the id kept in the registry.
  Kel::getDictLabelToTextField(field);
  EXPECT_EQ(field->text(), "hello");
  testsupport::EventRecorder rec(Kel::bus(), {KelStatusEvent::LANGUAGE_CHANGE});

  struct Case {
    const char* code;
    const char* hallCode;  // what the lobby server is told
    const char* language;  // the language afterwards
    const char* label;     // the label afterwards ("" when it is not refilled)
    const char* buttons;
    std::size_t changes;   // "LanguageChange" events so far
  } cases[] = {
      {"cn", "zh-cn", "cn", "ni hao", "cn", 1},
      {"cn", "zh-cn", "cn", "", "cn", 1},     // the same language only resends its code
      {"xx", "xx", "us", "hello", "us", 2},   // unknown codes fall back to "us"
      {"yy", "yy", "us", "hello", "us", 3},   // compared with the request, not the result
      {"ug", "ug", "ug", "hello", "cn", 4},   // "ug" shares the art of "cn"
  };
  // The rows build on each other: each starts in the language the row before it left, and the
  // event count is a running total.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    hall->langs.clear();
    // A foreign text tells a refilled label from one left alone. In the second row it survives,
    // because asking for the same language again relabels nothing.
    field->setText("changed by someone");
    Kel::setLang(c.code);
    // The list was cleared for this row, so this also proves that one setLang call sends exactly
    // one code.
    EXPECT_EQ(hall->langs, (std::vector<std::string>{c.hallCode}));
    EXPECT_EQ(Kel::getLanguage(), c.language);
    EXPECT_EQ(Kel::buttonLanguage(), c.buttons);
    EXPECT_EQ(framework::ButtonEx::lang(), c.buttons);
    EXPECT_EQ(rec.count(KelStatusEvent::LANGUAGE_CHANGE), c.changes);
    EXPECT_EQ(field->text(), *c.label ? c.label : "changed by someone");
  }
  // The two translations have separate elements in the configuration. This one holds rdcLangTrans
  // alone, so the RDA lookup gives the code back unchanged.
  EXPECT_EQ(Kel::getLanguageRDC("cn"), "zh-cn");
  EXPECT_EQ(Kel::getLanguageRDA("cn"), "cn");
}

TEST_F(KelDictTest, LabelIdsLoseTheirBlanksOnlyForTheLookup) {
  initWithTexts();
  Kel::setLang("cn");
  // The sentence row would be looked up as PlayerAjoinedthetable. Neither dictionary has that, so
  // the original text is shown with its blanks, not the stripped form used for the search.
  struct Case {
    const char* given;  // the field's own text, or the id passed
    bool asId;
    const char* shown;
  } cases[] = {
      {"HELLO", false, "ni hao"},
      {" HEL\tLO\n", false, "ni hao"},                 // blanks anywhere in an id
      {"Player A joined the table", false, "Player A joined the table"},  // a finished text keeps them
      {"ONLY_US", true, "us only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    auto field = TextField::create();
    if (c.asId) {
      Kel::getDictLabelToTextField(field, c.given);
    } else {
      field->setText(c.given);
      Kel::getDictLabelToTextField(field);
    }
    EXPECT_EQ(field->text(), c.shown);
    // Registering a field also turns off selection and mouse input, whether the id was passed or
    // taken from the field.
    EXPECT_FALSE(field->selectable());
    EXPECT_FALSE(field->mouseEnabled());
  }
  // The blanks stay in the registered id, so the finished text survives a relabel.
  auto finished = TextField::create();
  finished->setText("two  words");
  Kel::getDictLabelToTextField(finished);
  // The switch refills the field from its registered id. Had the stripped form been stored, the
  // text would now read "twowords".
  Kel::setLang("us");
  EXPECT_EQ(finished->text(), "two  words");
}

TEST_F(KelDictTest, AFieldRegisteredAgainKeepsOneEntryAndDestroyedFieldsAreDropped) {
  initWithTexts();
  auto field = TextField::create();
  // The two ids alternate and the last round, i = 49, is odd, so HELLO is the one that must
  // remain.
  for (int i = 0; i < 50; ++i) Kel::getDictLabelToTextField(field, i % 2 ? "HELLO" : "ONLY_US");
  EXPECT_EQ(Kel::dictLabelCount(), 1u);
  EXPECT_EQ(field->text(), "hello");
  {
    // The test holds its reference to this field just inside the block. The count falls back to 1
    // when the block ends, so the registry does not keep registered fields alive.
    auto gone = TextField::create();
    Kel::getDictLabelToTextField(gone, "HELLO");
    EXPECT_EQ(Kel::dictLabelCount(), 2u);
  }
  EXPECT_EQ(Kel::dictLabelCount(), 1u);
  Kel::setLang("cn");  // must not touch the destroyed field
  EXPECT_EQ(field->text(), "ni hao");
}

TEST_F(KelDictTest, LabelRequestsBeforeInitAreReplayed) {
  auto field = TextField::create();
  field->setText("HELLO");
  // No dictionary exists yet, so the text stays as it is. The request is remembered and carried
  // out during initialisation.
  Kel::getDictLabelToTextField(field);
  EXPECT_EQ(field->text(), "HELLO");
  // The arguments are the id, the width, the format and the number of lines.
  auto label = Kel::getDictLabel("HELLO", 200, TextFormat{}, 1);
  EXPECT_EQ(label->text(), "HELLO") << "works before init, showing the id";
  EXPECT_DOUBLE_EQ(label->width(), 200);
  initWithTexts();
  EXPECT_EQ(field->text(), "hello");
  // The label made before initialisation must have been registered too, or this switch would not
  // reach it.
  Kel::setLang("cn");
  EXPECT_EQ(label->text(), "ni hao");
}

TEST_F(KelDictTest, OneLineLabelsShrinkUntilNarrowerThanTheBoxLessFive) {
  initWithTexts();
  // The stand-in measurer advances Latin letters by half the size: 20 letters at 12 are 120 wide.
  struct Case {
    int boxWidth;
    double size;  // the size it ends at
  } cases[] = {
      {100, 9},   // 120, 110, 100 are all >= 95; 90 is not
      {200, 12},  // fits at once
      {96, 9},    // the limit is 91: 100 at 10 is over it, 90 at 9 is not
      {4, 1},     // never fits: stops at 1
  };
  // Twenty letters are 10 wide per point of size, and the size falls by one while the text is at
  // least as wide as the box less 5. For the box of 4 that limit is -1, which no width can get
  // below, so the lowest size of 1 ends the search.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boxWidth);
    auto field = TextField::create();
    field->setWidth(c.boxWidth);
    field->setText("ABCDEFGHIJKLMNOPQRST");
    // The empty id means that the field's own text serves as the id. It is in no dictionary and so
    // is shown unchanged. One line turns word wrap off.
    Kel::getDictLabelToTextField(field, "", 1);
    EXPECT_FALSE(field->wordWrap());
    EXPECT_DOUBLE_EQ(field->format().size, c.size);
  }
}

TEST_F(KelDictTest, AFormatWithoutSizeStartsAtTwelveAndKeepsIt) {
  initWithTexts();
  TextFormat format;
  format.bold = true;
  auto field = TextField::create();
  field->setWidth(500);
  field->setText("short");
  // The format is passed by reference and its missing size is written back as 12. Five letters at
  // 12 are 30 wide, far below the limit of 495, so no shrinking interferes.
  Kel::txSetTextFormat(*field, format, 1);
  ASSERT_TRUE(format.size.has_value()) << "the caller's format gets the size too";
  EXPECT_DOUBLE_EQ(*format.size, 12);
  EXPECT_DOUBLE_EQ(field->format().size, 12);
  EXPECT_TRUE(field->format().bold);

  TextFormat fractional;
  fractional.size = 10.6;
  auto narrow = TextField::create();
  // The limit is 40 - 5 = 35, and eight letters are 4 wide per point. The size 10.6 is cut to 10
  // and then lowered, so 9 is the first size tried after it.
  narrow->setWidth(40);
  narrow->setText("ABCDEFGH");  // 8 letters: 42.4 wide at 10.6
  Kel::txSetTextFormat(*narrow, fractional, 1);
  // Cut to a whole size before each step: 10.6 -> 9 (36 >= 35), 8 (32 < 35).
  EXPECT_DOUBLE_EQ(narrow->format().size, 8);
}

TEST_F(KelDictTest, WrappingLabelsGrowToTheTextAndShrinkToTheirLines) {
  initWithTexts();
  auto field = TextField::create();
  field->setWidth(100);   // wraps at 96 (the gutter is 2 on each side)
  // The height starts below that of a single line, so the growth of the box can be seen.
  field->setHeight(10);
  field->setText("AAAA BBBB CCCC DDDD EEEE FFFF GGGG HHHH IIII");
  // The last argument allows two lines. At 10 and 9, four words a line leave the ninth word on a
  // third line, so the size must go on down to 8, where five and four words fill two.
  Kel::getDictLabelToTextField(field, "", 2);
  EXPECT_TRUE(field->wordWrap());
  // At 12 the nine words take three lines of 12: the box grows to 36 + 12 and stays so.
  EXPECT_DOUBLE_EQ(field->height(), 48);
  // Three words a line at 11, four at 10 and 9, five at 8: two lines.
  EXPECT_DOUBLE_EQ(field->format().size, 8);
  EXPECT_EQ(field->numLines(), 2);

  auto zero = TextField::create();
  zero->setText("a");
  // A line count of 0 still counts as a wrapping label. Even one letter takes a line, so the size
  // falls to its lowest value.
  Kel::getDictLabelToTextField(zero, "", 0);
  EXPECT_TRUE(zero->wordWrap());
  EXPECT_DOUBLE_EQ(zero->format().size, 1) << "no line count is small enough for 0";
}

TEST_F(KelDictTest, PerLanguageFormatsUseTheirEntryOrDft) {
  initWithTexts();
  TextFormat big;
  big.size = 20;
  TextFormat small;
  small.size = 10;
  // The map has no entry for the starting language, so "dft" gives size 10. The whole map stays
  // with the label, and the switch to cn therefore finds its own entry and changes the size to 20.
  auto label = Kel::getDictLabel("HELLO", 500, std::map<std::string, TextFormat>{{"cn", big}, {"dft", small}}, 1);
  EXPECT_DOUBLE_EQ(label->format().size, 10);
  Kel::setLang("cn");
  EXPECT_DOUBLE_EQ(label->format().size, 20);

  TextFormat odd;
  odd.size = 30;
  odd.bold = true;
  // The current language is cn, while the map has an entry for us and no "dft". The text is still
  // translated, but neither the size of 30 nor the bold style may leak in from the other language.
  auto plain = Kel::getDictLabel("HELLO", 500, std::map<std::string, TextFormat>{{"us", odd}}, 1);
  EXPECT_EQ(plain->text(), "ni hao");
  EXPECT_EQ(plain->format(), platform::display::ResolvedTextFormat{}) << "no entry: a plain format, unfitted";
}

TEST_F(KelDictTest, ResetLangWalksEveryLanguageOnePerFrame) {
  initWithTexts();
  // Starting from cn, which is not the first language, makes the return to it visible as a
  // separate step after the walk.
  Kel::setLang("cn");
  auto hall = std::dynamic_pointer_cast<kelfakes::FakeHall>(Kel::hall());
  std::vector<std::string> seen;
  int completes = 0;
  Kel::addEventListener(KelStatusEvent::LANGUAGE_CHANGE, [&](Event&) { seen.push_back(Kel::getLanguage()); });
  // The marker goes into the same list as the languages, which proves that completion is announced
  // after the starting language has been restored.
  Kel::addEventListener(KelStatusEvent::RESETLANG_COMPLETE, [&](Event&) {
    ++completes;
    seen.push_back("complete");
  });
  Kel::resetLang();
  // Eight frames are more than the walk takes, so the exact list below also shows that nothing
  // follows once it is complete.
  for (int i = 0; i < 8; ++i) frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"tw", "cn", "us", "ug", "cn", "complete"}));
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(Kel::getLanguage(), "cn");
  EXPECT_EQ(Kel::getTotalLangs(), (std::vector<std::string>{"tw", "cn", "us", "ug"}));
}

TEST_F(KelDictTest, LanguageDocumentsAndTranslations) {
  initFacade(framework::parseXml("<data><rdaLangTrans><tw>big5</tw></rdaLangTrans></data>"),
             kelfakes::docs({{"tw", "<data><tw/></data>"}, {"us", "<data><us/></data>"}}), kelfakes::docs({}));
  frame();
  // Without an argument the current language counts, here tw. An unknown code such as zz gets the
  // us document.
  EXPECT_TRUE(Kel::getLangConfig()->document_element().child("tw"));
  EXPECT_TRUE(Kel::getLangConfig("us")->document_element().child("us"));
  EXPECT_TRUE(Kel::getLangConfig("zz")->document_element().child("us"));
  EXPECT_EQ(Kel::getLanguageRDA(), "big5");
  EXPECT_EQ(Kel::getLanguageRDC(), "tw") << "no element: the current language's own code";
  EXPECT_EQ(Kel::getLanguageRDA("cn"), "cn");
  // The request changes the current language itself to us, so the call without an argument now
  // gives that document.
  Kel::setLang("fr");  // falls back to "us"
  EXPECT_EQ(Kel::getLangConfig()->document_element().child("us").type(), pugi::node_element);
}

TEST_F(KelDictTest, QueuedAlertsShowOnePerFrameWhileTheBoxIsHidden) {
  initWithTexts();
  panels->hideAtOnce = false;  // the box stays visible through its fade-out
  // A queued alert reaches the panel host on a frame, not during this call.
  Kel::createAlert("one", "", framework::Close::Shown, framework::Modal::Yes, 0, framework::Show::Queued);
  Kel::createAlert("two", "", framework::Close::Shown, framework::Modal::Yes, 0, framework::Show::Queued);
  EXPECT_EQ(panels->count("createAlert"), 0u);
  frame();
  // The exact list shows that the second alert was not sent in the same frame.
  EXPECT_EQ(panels->calls, (std::vector<std::string>{"createAlert|one||1|1"}));
  // This logs the close but leaves alertVisible() true. The queue waits for the box to be hidden,
  // not for the request to close it.
  Kel::closeAlert();
  frame();
  EXPECT_EQ(panels->count("createAlert"), 1u) << "still fading out";
  panels->visible = false;  // the fade has ended
  frame();
  EXPECT_EQ(panels->calls.back(), "createAlert|two||1|1");
  EXPECT_EQ(Kel::queuedAlertCount(), 0u);
}

TEST_F(KelDictTest, WithoutTheAlertBoxAlertsAreOnlyAnnounced) {
  initWithTexts();
  std::string text, title;
  Kel::addEventListener(KelStatusEvent::ALERT, [&](Event& e) {
    text = e.as<KelStatusEvent>()->alertText;
    title = e.as<KelStatusEvent>()->alertTitle;
  });
  // The flag turns off the box alone: the event still goes out, with the text and its markup
  // unchanged.
  Kel::isAlert = false;
  Kel::createAlert("<b>server text</b>", "T");
  EXPECT_EQ(panels->count("createAlert"), 0u);
  EXPECT_EQ(text, "<b>server text</b>");
  EXPECT_EQ(title, "T");
  // With the box back on, the empty text is the one thing left that can stop the call.
  Kel::isAlert = true;
  Kel::createAlert("", "T");
  EXPECT_EQ(panels->count("createAlert"), 0u) << "an empty text shows nothing";
}

}  // namespace
