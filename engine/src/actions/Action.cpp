#include "engine/actions/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/nodes/Node.h"

namespace engine {

namespace {
constexpr double kTimeTolerance = 1e-5;

template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}
}  // namespace

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0;
    m_finished = false;
}

void ActionInterval::step(float dt) {
    if (m_finished) return;
    m_elapsed += dt;
    if (m_duration <= 0 || m_elapsed + kTimeTolerance >= m_duration) {
        m_finished = true;
        update(1.0f);
    } else {
        update(static_cast<float>(m_elapsed / m_duration));
    }
}

bool ActionInterval::isDone() const { return m_finished; }

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float) {
    if (m_done) return;
    m_done = true;
    execute();
}

DelayTime* DelayTime::create(float seconds) { return autoreleased(new DelayTime(seconds)); }

ScaleTo* ScaleTo::create(float seconds, float scale) { return autoreleased(new ScaleTo(seconds, scale, scale)); }

ScaleTo* ScaleTo::create(float seconds, float sx, float sy) { return autoreleased(new ScaleTo(seconds, sx, sy)); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!m_target) return;
    if (t >= 1.0f)
        m_target->setScale(m_endX, m_endY);  // exactly the end value, whatever the float path
    else
        m_target->setScale(m_startX + (m_endX - m_startX) * t, m_startY + (m_endY - m_startY) * t);
}

EaseRate::EaseRate(ActionInterval* inner, float rate, bool easeIn)
    : ActionInterval(inner->getDuration()), m_inner(inner), m_rate(rate), m_in(easeIn) {
    m_inner->retain();
}

EaseRate::~EaseRate() { m_inner->release(); }

void EaseRate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void EaseRate::update(float t) {
    float shaped = t >= 1.0f ? 1.0f : std::pow(t, m_in ? m_rate : 1.0f / m_rate);
    m_inner->update(shaped);
}

void EaseRate::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

EaseIn* EaseIn::create(ActionInterval* inner, float rate) { return autoreleased(new EaseIn(inner, rate, true)); }

EaseOut* EaseOut::create(ActionInterval* inner, float rate) { return autoreleased(new EaseOut(inner, rate, false)); }

CallFunc* CallFunc::create(std::function<void()> fn) { return autoreleased(new CallFunc(std::move(fn))); }

void CallFunc::execute() {
    if (m_fn) m_fn();
}

Sequence* Sequence::create(std::vector<Action*> actions) { return autoreleased(new Sequence(std::move(actions))); }

Sequence::Sequence(std::vector<Action*> actions) : m_actions(std::move(actions)) {
    m_actions.erase(std::remove(m_actions.begin(), m_actions.end(), nullptr), m_actions.end());
    for (Action* a : m_actions) a->retain();
}

Sequence::~Sequence() {
    for (Action* a : m_actions) a->release();
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_index = 0;
    if (!m_actions.empty()) m_actions[0]->startWithTarget(target);
}

void Sequence::step(float dt) {
    // Instant actions that follow a finished one run in the same frame.
    while (m_index < m_actions.size()) {
        Action* a = m_actions[m_index];
        a->step(dt);
        if (!m_target) return;  // stopped by a call-back of its own
        if (!a->isDone()) return;
        dt = 0;
        if (++m_index < m_actions.size()) m_actions[m_index]->startWithTarget(m_target);
    }
}

void Sequence::stop() {
    if (m_index < m_actions.size()) m_actions[m_index]->stop();
    Action::stop();
}

}  // namespace engine
