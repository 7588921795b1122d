'use strict'
// Feedbacks: each reads one field of the state the program pushed. While
// the program cannot be reached they are all off, except the port state's
// "no program".

const { combineRgb } = require('@companion-module/base')
const { kLines, kInputs } = require('./actions')
const { kPortStates } = require('./program')

const kRed = combineRgb(200, 0, 0)
const kGreen = combineRgb(0, 150, 0)
const kAmber = combineRgb(230, 150, 0)
const kYellow = combineRgb(240, 220, 0)
const kWhite = combineRgb(255, 255, 255)
const kBlack = combineRgb(0, 0, 0)

const kNoProgram = 'no program'
// Every state but open and closed (closed is a moment of standby).
const kFault = 'fault'
const kFaults = ['missing', 'denied', 'busy', 'lost', kNoProgram]

function feedback_definitions(instance) {
	const state = () => instance.shown.state
	const motions = instance.shown.motionNames().map(({ number, name }) => ({ id: number, label: `${number}: ${name}` }))
	const boolean = (name, description, defaultStyle, options, test) => ({
		type: 'boolean',
		name,
		description,
		defaultStyle,
		showInvert: true,
		options,
		callback: (feedback) => test(state(), feedback.options),
	})
	return {
		running: boolean('Running', 'On while a motion runs', { bgcolor: kRed, color: kWhite }, [], (s) => !!s?.running),
		next: boolean(
			'Next step',
			'On while the chosen step (standby or start) is the one the panel offers next',
			{ bgcolor: kAmber, color: kBlack },
			[
				{
					type: 'dropdown',
					id: 'step',
					label: 'Step',
					default: 'start',
					choices: [
						{ id: 'standby', label: 'Standby' },
						{ id: 'start', label: 'Start' },
					],
				},
			],
			(s, o) => !!s && s.next === o.step,
		),
		motion: boolean(
			'Chosen motion',
			'On while this motion is the chosen one',
			{ bgcolor: kYellow, color: kBlack },
			[{ type: 'dropdown', id: 'motion', label: 'Motion', default: 1, choices: motions }],
			(s, o) => !!s && s.motion === Number(o.motion),
		),
		line: boolean(
			'LINE input',
			'On while this input is chosen for the line',
			{ bgcolor: kGreen, color: kWhite },
			[
				{ type: 'dropdown', id: 'line', label: 'Line', default: 'a', choices: kLines },
				{ type: 'dropdown', id: 'input', label: 'Input', default: 1, choices: kInputs },
			],
			(s, o) => !!s && s[o.line === 'b' ? 'line_b' : 'line_a'] === Number(o.input),
		),
		port_state: boolean(
			'Port state',
			'On while the unit\'s port is in this state ("fault": missing, denied, busy, lost or no program; "no program": Kinewipe itself is not reached)',
			{ bgcolor: kRed, color: kWhite },
			[
				{
					type: 'dropdown',
					id: 'state',
					label: 'State',
					default: 'lost',
					choices: [...kPortStates, kNoProgram, kFault].map((id) => ({ id, label: id })),
				},
			],
			(s, o) => {
				const now = s ? s.port_state : kNoProgram
				return o.state === kFault ? kFaults.includes(now) : now === o.state
			},
		),
		rehearsal: boolean(
			'Rehearsal',
			'On while motions go to the built-in virtual unit',
			{ bgcolor: kAmber, color: kBlack },
			[],
			(s) => !!s?.rehearsal,
		),
		standing_by: boolean(
			'Standing-by cue',
			'On while a cue stands by (this one, where a number is given)',
			{ bgcolor: kGreen, color: kWhite },
			[{ type: 'textinput', id: 'number', label: 'Cue number (empty: any)', default: '' }],
			(s, o) => {
				const cue = s?.standing_by
				const wanted = String(o.number ?? '').trim()
				return !!cue && (wanted === '' || String(cue.number) === wanted)
			},
		),
	}
}

module.exports = { feedback_definitions, kRed, kGreen, kAmber, kYellow, kWhite, kBlack }
