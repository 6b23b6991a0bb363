/*
 * Finds a question through a linear, case-sensitive search of kQuestions.
 */
#include "image/person.h"

namespace image {

const QuestionInfo* FindQuestion(std::string_view name) {
  for (const QuestionInfo& q : kQuestions)
    if (name == q.name) return &q;
  return nullptr;
}

}  // namespace image
