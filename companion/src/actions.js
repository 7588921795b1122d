'use strict'
// An action for every request of the API. An option that does not make a
// proper request (a variable gone wrong) sends nothing and says so.

const kScrolls = [
	{ id: 'random_size', label: 'Random: size' },
	{ id: 'system_duration', label: 'System: duration' },
	{ id: 'random_hold', label: 'Random: hold' },
	{ id: 'rotation_size', label: 'Rotation: size' },
	{ id: 'rotation_shape', label: 'Rotation: shape' },
]

const kLines = [
	{ id: 'a', label: 'LINE A' },
	{ id: 'b', label: 'LINE B' },
]

const kInputs = [1, 2, 3].map((n) => ({ id: n, label: `Input ${n}` }))

// A whole number from an option, or null.
function whole(value, lowest, highest) {
	const n = typeof value === 'string' && /^\s*\d+\s*$/.test(value) ? Number(value) : value
	return Number.isInteger(n) && n >= lowest && n <= highest ? n : null
}

// The request each action makes: {path, body} or {problem}.
function request_for(actionId, options, shown) {
	const simple = { standby: '/api/standby', start: '/api/start', stop: '/api/stop', go: '/api/go', back: '/api/back' }
	if (actionId in simple) return { path: simple[actionId] }
	switch (actionId) {
		case 'motion': {
			const motion = whole(options.motion, 1, 22)
			return motion === null ? { problem: `motion ${options.motion} does not exist (1 to 22)` } : { path: `/api/motion/${motion}` }
		}
		case 'line': {
			const line = kLines.find((l) => l.id === options.line)
			const input = whole(options.input, 1, 3)
			if (!line || input === null) return { problem: `LINE ${options.line} input ${options.input} does not exist` }
			return { path: `/api/line/${line.id}/${input}` }
		}
		case 'scroll': {
			const scroll = kScrolls.find((s) => s.id === options.scroll)
			const value = whole(options.value, 0, 999)
			if (!scroll || value === null) return { problem: `scroll ${options.scroll} = ${options.value} is not a setting` }
			return { path: `/api/scroll/${scroll.id}/${value}` }
		}
		case 'cue': {
			const number = String(options.number ?? '').trim()
			if (!number) return { problem: 'no cue number given' }
			return { path: `/api/cue/${encodeURIComponent(number)}/go` }
		}
		case 'rehearsal': {
			const on = options.mode === 'toggle' ? !shown.state?.rehearsal : options.mode === 'on'
			return { path: '/api/rehearsal', body: { on } }
		}
	}
	return { problem: `unknown action ${actionId}` }
}

function action_definitions(instance) {
	const perform = (actionId) => async (action, context) => {
		const options = { ...action.options }
		if (actionId === 'cue') options.number = await context.parseVariablesInString(String(options.number ?? ''))
		const request = request_for(actionId, options, instance.shown)
		if (request.problem) instance.log('warn', `Kinewipe: nothing sent: ${request.problem}`)
		else await instance.send(request.path, request.body)
	}
	const motions = instance.shown.motionNames().map(({ number, name }) => ({ id: number, label: `${number}: ${name}` }))
	return {
		standby: { name: 'Standby (スタンバイ)', options: [], callback: perform('standby') },
		start: { name: 'Start (スタート)', options: [], callback: perform('start') },
		stop: { name: 'STOP!', options: [], callback: perform('stop') },
		motion: {
			name: 'Choose a motion',
			options: [{ type: 'dropdown', id: 'motion', label: 'Motion', default: 1, choices: motions }],
			callback: perform('motion'),
		},
		line: {
			name: 'Choose a LINE input',
			options: [
				{ type: 'dropdown', id: 'line', label: 'Line', default: 'a', choices: kLines },
				{ type: 'dropdown', id: 'input', label: 'Input', default: 1, choices: kInputs },
			],
			callback: perform('line'),
		},
		scroll: {
			name: 'Set a scroll value',
			options: [
				{ type: 'dropdown', id: 'scroll', label: 'Scroll bar', default: 'random_size', choices: kScrolls },
				{ type: 'number', id: 'value', label: 'Value', default: 20, min: 0, max: 999 },
			],
			callback: perform('scroll'),
		},
		go: { name: 'GO: the standing-by cue', options: [], callback: perform('go') },
		back: { name: 'Back: stand by the cue before', options: [], callback: perform('back') },
		cue: {
			name: 'GO a cue by its number',
			options: [{ type: 'textinput', id: 'number', label: 'Cue number', default: '1', useVariables: true }],
			callback: perform('cue'),
		},
		rehearsal: {
			name: 'Rehearsal on or off',
			options: [
				{
					type: 'dropdown',
					id: 'mode',
					label: 'Rehearsal',
					default: 'toggle',
					choices: [
						{ id: 'on', label: 'On' },
						{ id: 'off', label: 'Off' },
						{ id: 'toggle', label: 'Toggle' },
					],
				},
			],
			callback: perform('rehearsal'),
		},
	}
}

module.exports = { action_definitions, request_for, kLines, kInputs, kScrolls }
