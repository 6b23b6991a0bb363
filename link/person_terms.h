// The person's terms as the link's runs use them: the one interface and question table of
// image/person.h, named in the link's namespace.
#pragma once
#include "image/person.h"

namespace zlink {

using image::FindQuestion;
using image::kQuestionCount;
using image::kQuestions;
using image::kRunPhases;
using image::Person;
using image::PhaseInfo;
using image::PhaseOf;
using image::Question;
using image::QuestionInfo;
using image::QuestionOf;
using image::RunPhase;
using image::Tell;

}  // namespace zlink
