#include "form/FindQuestion.h"

TSearchPattern PatternOf(const TFindAnswer& answer)
{
    if (answer.Kind == TFindKind::HexBytes)
        return HexPattern(answer.Text);
    return TextPattern(answer.Text, answer.MatchCase ? TTextCase::Exact : TTextCase::Either);
}
